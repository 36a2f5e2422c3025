#pragma once

#include "ui/Backend.h"

#include <windows.h>

// Shows a message box owned by the window, centred in the work area of the
// primary screen (Windows would centre it on its owner, Wine on the screen),
// with its one button relabelled when the box asks for another label.
void ShowMessageBox(HWND owner, const MessageBoxRequest& box);
