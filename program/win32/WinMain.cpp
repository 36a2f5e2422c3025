// The Windows program: the real desktop and Win32 controls, handed to the
// start sequence.
#include "program/StartUp.h"
#include "program/win32/Win32FormServices.h"
#include "ui/win32/Win32Backend.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  Win32Backend backend(instance, show_command);
  Win32FormServices services(backend);
  return StartProgram(backend, services.Get());
}
