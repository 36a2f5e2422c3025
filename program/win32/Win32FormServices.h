#pragma once

#include "desktop/ListPlace.h"
#include "desktop/win32/Win32AnsiCodePage.h"
#include "desktop/win32/Win32DesktopInput.h"
#include "desktop/win32/Win32FileStore.h"
#include "desktop/win32/Win32HotKeys.h"
#include "desktop/win32/Win32Shell.h"
#include "ui/Unit1.h"
#include "ui/win32/Win32Backend.h"

// The real Windows services of the main window, owned together; the shell and
// the hot keys act for the backend's main window.
struct Win32FormServices {
  explicit Win32FormServices(Win32Backend& backend)
      : shell([&backend] { return backend.FormWindow(); }),
        hot_keys([&backend] { return backend.FormWindow(); }) {}
  Win32FormServices(const Win32FormServices&) = delete;
  Win32FormServices& operator=(const Win32FormServices&) = delete;

  FormServices Get() { return {desktop, files, ansi, shell, hot_keys, list_place}; }

  Win32DesktopInput desktop;
  Win32FileStore files;
  Win32AnsiCodePage ansi;
  Win32Shell shell;
  Win32HotKeys hot_keys;
  // A portable program: the list travels with the exe.
  BesideProgram list_place;
};
