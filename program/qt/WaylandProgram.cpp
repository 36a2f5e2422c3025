#include "program/qt/WaylandProgram.h"

#include "desktop/NoticeBoard.h"
#include "desktop/ProgramAppId.h"
#include "desktop/chords/ChordHotKeys.h"
#include "desktop/ei/ClickRoute.h"
#include "desktop/logind/SessionWatch.h"
#include "desktop/portal/PortalRegistry.h"
#include "desktop/posix/DataFolder.h"
#include "desktop/posix/IconvCodePage.h"
#include "desktop/posix/LinuxShell.h"
#include "desktop/posix/PosixFileStore.h"
#include "desktop/wayland/WaylandDesktopInput.h"
#include "program/HotKeyQueue.h"
#include "program/KeyInbox.h"
#include "program/StartUp.h"
#include "program/qt/PointerCapture.h"
#include "program/qt/PostToLoop.h"
#include "program/qt/WaylandKeymap.h"
#include "program/qt/WaylandKeys.h"
#include "program/qt/WaylandOutputs.h"
#include "ui/qt/QtBackend.h"

#include <QApplication>
#include <QScreen>

namespace {

// What the status bar says when the desktop does not tell where the pointer is.
constexpr char kNoPositionNotice[] = "此桌面不告知鼠标位置，Ctrl+S 取不到坐标";

// Each screen as the toolkit shows it, in the coordinates the fields show.
std::vector<ScreenRect> ProgramScreens() {
  std::vector<ScreenRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect place = screen->geometry();
    screens.push_back(
        {place.x(), place.y(), place.width(), place.height(), screen->name().toStdString()});
  }
  return screens;
}

// Moves follow the screens. The toolkit hears of a change on its objects and
// we on ours, about the same time but in no set order: either one updates.
class ScreenFollower {
 public:
  ScreenFollower(wl_display* display, WaylandDesktopInput& desktop)
      : desktop_(desktop), outputs_(display, [this] { Tell(); }) {
    const auto follow = [this](QScreen* screen) {
      QObject::connect(screen, &QScreen::geometryChanged, &context_, [this] { Tell(); });
    };
    for (QScreen* screen : QGuiApplication::screens()) {
      follow(screen);
    }
    QObject::connect(qApp, &QGuiApplication::screenAdded, &context_, [this, follow](QScreen* s) {
      follow(s);
      Tell();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, &context_, [this] { Tell(); });
  }
  ScreenFollower(const ScreenFollower&) = delete;
  ScreenFollower& operator=(const ScreenFollower&) = delete;

 private:
  void Tell() { desktop_.SetScreens({ProgramScreens(), outputs_.Screens()}); }

  WaylandDesktopInput& desktop_;
  WaylandOutputs outputs_;
  // Goes first, and the toolkit's signals with it.
  QObject context_;
};

}  // namespace

int RunOnWayland(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "wayland");
  QApplication application(argc, argv);
  // Before any portal call, which every portal client waits for: the desktop
  // then knows the program as when its menu starts it.
  const PortalConnection portal_connection;
  PortalRegistry portal_registry(portal_connection.Bus(), kProgramAppId);

  NoticeBoard notices;
  // Clicks stop, and no keyboard is read, while another session is in front
  // of ours at the seat: each write asks, and the devices follow each change.
  SessionWatch session(QDBusConnection::systemBus(), qEnvironmentVariable("XDG_SESSION_ID"));
  // Until the desktop has told its layout, as the toolkit shows it.
  WaylandDesktopInput desktop(ScreenLayout{ProgramScreens(), {}}, notices, PostToLoop,
                              UinputPointerFactory(), WaylandDesktopInput::Route::Undecided,
                              &session);
  const auto click_route =
      ChooseClickRoute(desktop, notices, portal_registry.Bus(),
                       [&portal_registry](QObject* context, std::function<void()> then) {
                         portal_registry.WhenReady(context, std::move(then));
                       });
  const ScreenFollower screens(WaylandKeymap::QtDisplay(), desktop);
  PosixFileStore files;
  const IconvCodePage ansi(IconvCodePage::LocaleCharset());
  LinuxShell shell;
  ChordHotKeys hot_keys;
  DataFolderList list_place;
  QtBackend backend;

  // Ctrl+S holds the point under the pointer, which must first be found while
  // the tracker runs; the window is known once it is made.
  PointerCapture capture;
  TForm1* window = nullptr;
  HotKeyQueue queue(
      [&hot_keys, &window](std::uint16_t id) {
        const auto chord = hot_keys.Registered().find(id);
        const HotKeySlot* slot = chord == hot_keys.Registered().end()
                                     ? nullptr
                                     : SlotOf(chord->second.modifiers, chord->second.virtual_key);
        return RouteOf(slot, window != nullptr && window->TimerGetXY.Enabled());
      },
      [&](std::uint16_t, std::function<void()> then) {
        capture.Capture([&, then](std::optional<ScreenPoint> point) {
          desktop.HoldAt(point);
          // Stands while the desktop does not tell; a hold shows it again.
          if (point) {
            notices.Withdraw(kNoPositionNotice);
          } else {
            notices.Post(kNoPositionNotice);
          }
          then();
        });
      },
      [&backend](std::uint16_t id) { backend.DeliverHotKey(id); });
  KeyInbox inbox(PostToLoop, [&queue](std::uint16_t id) { queue.Press(id); });
  // The keys read from the kernel's keyboards follow the layout the desktop uses.
  WaylandKeymap keymap(WaylandKeymap::QtDisplay());
  WaylandKeysPlaces key_places;
  key_places.layout = &keymap;
  key_places.bus = portal_registry.Bus();
  key_places.registry = &portal_registry;
  key_places.session = &session;
  WaylandKeys keys(hot_keys, notices, inbox, std::move(key_places));
  session.Listen([&desktop, &keys](bool) {
    desktop.SessionChanged();
    keys.SessionChanged();
  });
  backend.SetInputDrain([&keys, &inbox] {
    keys.Read();
    inbox.HandOn();
  });
  const int exit_code = StartProgram(
      backend, FormServices{desktop, files, ansi, shell, hot_keys, list_place, &notices},
      [&window](TForm1& made) { window = &made; });
  window = nullptr;
  return exit_code;
}
