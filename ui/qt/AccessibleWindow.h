#pragma once

// Shows a plain top-level widget to screen readers as a window (a "frame" on
// AT-SPI), as Qt does for its main windows: Qt 6.4 gives a plain QWidget the
// role of a client area ("filler") even when it is a window of its own, and a
// screen reader then does not announce it as the window it lands in.
// Installed once, after the application object exists.
void InstallWindowAccessibility();
