#pragma once

#include "ui/win32/OleaccLibrary.h"

#include <windows.h>

#include <string>

// Answers WM_GETOBJECT for the client area of a picture of ours. Windows would
// make up a bare client area for a window class it does not know; screen
// readers are told instead that it is a picture, called by the given name
// (none: Windows' own, the window text).
LRESULT AnswerPictureObjectQuery(OleaccLibrary& oleacc, HWND window, std::wstring name,
                                 WPARAM wparam);
