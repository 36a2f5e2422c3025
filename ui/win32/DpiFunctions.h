#pragma once

#include <windows.h>

// The per-monitor DPI functions arrived with Windows 10 1607. They are looked
// up at run time so the program still starts on Windows 7 SP1, where the
// system DPI, the one every window has there, stands in for them.

// The DPI the window is drawn at.
UINT WindowDpi(HWND window);

// Grows a client rectangle to the window rectangle of a window with this style
// at this DPI.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD ex_style, UINT dpi);
