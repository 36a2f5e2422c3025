#pragma once

// Gives a list widget the relation to its label ("labelled-by" on AT-SPI)
// that a screen reader follows to read the label with the list. Qt 6.4's
// interface for item views reports no relations at all, while a QLabel's
// buddy is enough for every other widget. Installed once, after the
// application object exists.
void InstallListLabelAccessibility();
