// The Windows program: the real desktop and Win32 controls, handed to the
// start sequence.
#include "desktop/win32/Win32AnsiCodePage.h"
#include "desktop/win32/Win32DesktopInput.h"
#include "desktop/win32/Win32FileStore.h"
#include "desktop/win32/Win32HotKeys.h"
#include "desktop/win32/Win32Shell.h"
#include "ui/StartUp.h"
#include "ui/win32/Win32Backend.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  Win32DesktopInput desktop;
  Win32FileStore files;
  Win32AnsiCodePage ansi;
  Win32Backend backend(instance, show_command);
  Win32Shell shell([&backend] { return backend.FormWindow(); });
  Win32HotKeys hot_keys([&backend] { return backend.FormWindow(); });
  return StartProgram(backend, FormServices{desktop, files, ansi, shell, hot_keys});
}
