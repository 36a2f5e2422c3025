#include "program/qt/X11Program.h"

#include "desktop/posix/DataFolder.h"
#include "desktop/posix/IconvCodePage.h"
#include "desktop/posix/LinuxShell.h"
#include "desktop/posix/PosixFileStore.h"
#include "desktop/x11/X11DesktopInput.h"
#include "desktop/x11/X11HotKeys.h"
#include "program/KeyInbox.h"
#include "program/StartUp.h"
#include "program/qt/PostToLoop.h"
#include "program/qt/X11HotKeyPump.h"
#include "ui/qt/QtBackend.h"

#include <QApplication>

#include <cstdio>
#include <memory>

// Last: Xlib's macros would spoil the headers above.
#include <X11/Xlib.h>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

}  // namespace

int RunOnX11(int argc, char** argv) {
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr,
                 "vardelin: no X display (is DISPLAY set?); the program needs an X11 or a Wayland "
                 "desktop\n");
    return 1;
  }
  // The window lives on the same X server the clicks and the keys go through.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);

  X11DesktopInput desktop(display.get());
  PosixFileStore files;
  const IconvCodePage ansi(IconvCodePage::LocaleCharset());
  LinuxShell shell;
  X11HotKeys hot_keys(display.get());
  // Installed in /usr/bin, which users cannot write: the list goes to their data folder.
  DataFolderList list_place;
  QtBackend backend;
  KeyInbox inbox(PostToLoop, [&backend](std::uint16_t id) { backend.DeliverHotKey(id); });
  X11HotKeyPump pump(display.get(), hot_keys, inbox);
  backend.SetInputDrain([&pump, &inbox] {
    pump.Read();
    inbox.HandOn();
  });
  return StartProgram(backend, FormServices{desktop, files, ansi, shell, hot_keys, list_place});
}
