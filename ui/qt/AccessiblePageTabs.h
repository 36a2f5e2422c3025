#pragma once

class QTabBar;

// Shows a page control's tabs to screen readers as page tabs named by their
// texts, the current one selected and each one pressable. Qt 6.4's own tab
// bar interface marks the current tab focused but never selected, which is
// what a screen reader asks of a page tab list. Installed once, after the
// application object exists; it serves every tab bar.
void InstallPageTabsAccessibility();

// Tells screen readers the current tab moved from one tab to another.
void AnnouncePageTabChange(QTabBar& bar, int previous, int current);
