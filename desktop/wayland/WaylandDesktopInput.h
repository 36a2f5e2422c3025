#pragma once

#include "desktop/DesktopInput.h"
#include "desktop/NoticeBoard.h"
#include "desktop/logind/ActiveSession.h"
#include "desktop/wayland/PointerAxes.h"
#include "desktop/wayland/ScreenMap.h"
#include "desktop/wayland/UinputKeeper.h"
#include "desktop/wayland/UinputPointer.h"
#include "desktop/wayland/VirtualPointer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The desktop in a Wayland session. The cursor moves and the buttons press
// through a virtual pointer of the kernel's. Points come and go in the
// toolkit's coordinates, as the program shows them; each move goes to the
// same spot of the same screen in the coordinates the pointer takes. Wayland tells a program where
// the pointer is only over its own surfaces, so the position read is the last
// one known exactly: where this program put the pointer, or where it was
// seen over a surface whose place on the desktop is known.
//
// The uinput device is kept by a UinputKeeper: made off the window's thread,
// waited for by moves and buttons within a bound, while nothing else waits.
// This object chooses the route, remembers the cursor, gates uinput's writes
// on the session and sends each button where its move went.
//
// The kernel hands uinput's events to whichever session is in front, so each
// write to the uinput device asks first whether the program's session is: a
// tick holds the window's loop for seconds, and a switch during it must stop
// its clicks at once. The desktop's pointer reaches our session alone and
// keeps that gate itself (see VirtualPointer::SessionChanged).
//
// A button goes only to the device that took the entry's move, in the same
// stretch of its writing, so it never lands wherever the real cursor happens
// to be.
//
// Where the desktop hands out a pointer of its own (with the user's
// permission), that one serves instead of uinput's; until the program knows
// which route it has, clicks go nowhere rather than down the wrong one.
class WaylandDesktopInput : public DesktopInput {
 public:
  using ToWindowThread = UinputKeeper::ToWindowThread;

  enum class Route {
    Undecided,  // no pointer yet: the program still asks which route it has
    Uinput,     // a device of our own through the kernel
    Desktop,    // the desktop's pointer, handed in
    Nowhere,    // the user or the desktop said no: no clicks at all
  };

  // Without `to_window` (a program with no loop) a device made is taken into
  // use, and a failure told, at the next move or button. The route is uinput
  // unless told to start undecided. Without `session` the program's session
  // is the only one; with one, it must outlive this object.
  WaylandDesktopInput(ScreenLayout screens, NoticeBoard& notices, ToWindowThread to_window = {},
                      PointerFactory make = UinputPointerFactory(), Route route = Route::Uinput,
                      ActiveSession* session = nullptr);

  void MoveCursor(ScreenPoint point) override;
  std::optional<ScreenPoint> ReadCursor() override;
  void SendButton(MouseButton transition) override;
  void Wait(std::uint32_t milliseconds) override;
  std::optional<ScreenPoint> ReadCursorAtHold() override;

  // The screens changed: moves follow the new layout, and the device is made
  // again where it no longer spans every screen.
  void SetScreens(ScreenLayout screens);
  // The program's login session came to the seat's front or left it. The
  // kernel lets the device be written whichever session is in front, so
  // while ours is not, there is no device: clicks never reach another user's
  // session.
  void SessionChanged();
  // The point under the pointer, found when a hold was asked for; the next
  // hold takes it.
  void HoldAt(std::optional<ScreenPoint> point) { held_ = point; }

  // Clicks go through a uinput device of our own, made now.
  void RouteThroughUinput();
  // Clicks go through the desktop's pointer, which stays its owner's: once
  // the owner let it go, clicks go nowhere.
  void RouteThroughDesktop(std::weak_ptr<VirtualPointer> pointer);
  // No clicks at all, and no uinput device behind the user's back.
  void RouteNowhere();
  Route CurrentRoute() const { return route_; }

  // Whether a device is made and taken into use.
  bool HasPointer() const { return uinput_.Current() != nullptr || !desktop_pointer_.expired(); }
  // Waits for a device in the making, within the bound a move waits, and
  // tells whether one is in use then.
  bool AwaitPointer() { return Ready() != nullptr; }
  // Whether the program's session is in front now: what the desktop's
  // pointer asks for its own gate.
  bool SessionActive() const { return session_ == nullptr || session_->Active(); }

 private:
  void MakePointer();
  void DropPointers();
  // The device to use now, once waited for if one is in the making.
  VirtualPointer* Ready();
  // The box a uinput device's axes span: every screen as the desktop lays
  // them out, where known.
  DesktopBox UinputBox() const;
  ScreenPoint OnDesktop(ScreenPoint point, const VirtualPointer& pointer) const;

  NoticeBoard& notices_;
  ScreenLayout screens_;
  ActiveSession* session_;
  Route route_;
  // The desktop's pointer, while its owner keeps it.
  std::weak_ptr<VirtualPointer> desktop_pointer_;
  // The device that took the last move, while no other has been in use
  // since, and its stretch then.
  struct Moved {
    const VirtualPointer* device = nullptr;
    std::uint64_t stretch = 0;
  } moved_;
  std::optional<ScreenPoint> known_;
  std::optional<ScreenPoint> held_;
  UinputKeeper uinput_;  // last: its maker's thread ends before the rest goes
};
