#pragma once

#include <windows.h>

// Moves a top-level window to the centre of the primary screen's work area,
// keeping its size.
void CentreInWorkArea(HWND window);
