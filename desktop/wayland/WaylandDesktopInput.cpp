#include "desktop/wayland/WaylandDesktopInput.h"

#include "desktop/posix/PosixWait.h"

#include <utility>

WaylandDesktopInput::WaylandDesktopInput(ScreenLayout screens, NoticeBoard& notices,
                                         ToWindowThread to_window, PointerFactory make, Route route,
                                         ActiveSession* session)
    : notices_(notices),
      screens_(std::move(screens)),
      session_(session),
      route_(route),
      uinput_(notices, std::move(to_window), std::move(make), [this] { moved_ = {}; }) {
  if (route_ == Route::Uinput && SessionActive()) {
    MakePointer();
  }
}

void WaylandDesktopInput::MakePointer() {
  uinput_.Make(UinputBox());
}

void WaylandDesktopInput::DropPointers() {
  uinput_.Drop();
  desktop_pointer_.reset();
}

void WaylandDesktopInput::RouteThroughUinput() {
  DropPointers();
  route_ = Route::Uinput;
  if (SessionActive()) {
    MakePointer();
  }
}

void WaylandDesktopInput::RouteThroughDesktop(std::weak_ptr<VirtualPointer> pointer) {
  DropPointers();
  route_ = Route::Desktop;
  desktop_pointer_ = std::move(pointer);
  notices_.Withdraw(kNoUinputNotice);
}

void WaylandDesktopInput::RouteNowhere() {
  DropPointers();
  route_ = Route::Nowhere;
  notices_.Withdraw(kNoUinputNotice);
}

DesktopBox WaylandDesktopInput::UinputBox() const {
  return BoxOf(screens_.desktop.empty() ? screens_.program : screens_.desktop);
}

void WaylandDesktopInput::SetScreens(ScreenLayout screens) {
  const DesktopBox before = UinputBox();
  screens_ = std::move(screens);
  const bool same = UinputBox() == before && uinput_.InUseOrMaking();
  // The desktop's pointer follows the screens by itself.
  if (!same && route_ == Route::Uinput && SessionActive()) {
    MakePointer();
  }
}

void WaylandDesktopInput::SessionChanged() {
  if (route_ == Route::Desktop) {
    if (const auto pointer = desktop_pointer_.lock()) {
      pointer->SessionChanged();
    }
  } else if (route_ != Route::Uinput) {
    return;
  } else if (!SessionActive()) {
    uinput_.Drop();
  } else if (!uinput_.InUseOrMaking()) {
    MakePointer();
  }
}

// The desktop's pointer is its owner's on this same thread: it stays for the
// write that asked for it. It keeps its own session gate.
// For uinput the session is asked last, once a device in the making was
// waited for: the switch may come during that wait. The device goes at the
// first write that finds another session in front, not once the loop hears
// of the switch: our session may be back by then, and the device takes a
// button it holds with it.
VirtualPointer* WaylandDesktopInput::Ready() {
  if (route_ == Route::Desktop) {
    return desktop_pointer_.lock().get();
  }
  VirtualPointer* pointer = uinput_.Ready();
  if (pointer != nullptr && !SessionActive()) {
    uinput_.Drop();
    return nullptr;
  }
  return pointer;
}

void WaylandDesktopInput::MoveCursor(ScreenPoint point) {
  VirtualPointer* pointer = Ready();
  moved_ = {};
  if (pointer == nullptr || !pointer->Move(OnDesktop(point, *pointer))) {
    return;
  }
  moved_ = {pointer, pointer->Stretch()};
  known_ = point;
}

// A pointer that tells its own screens (the desktop's pointer) takes them;
// uinput's spans the desktop's layout.
ScreenPoint WaylandDesktopInput::OnDesktop(ScreenPoint point, const VirtualPointer& pointer) const {
  std::vector<ScreenRect> regions = pointer.Regions();
  if (regions.empty()) {
    return ToDesktop(point, screens_.program, screens_.desktop);
  }
  return ToDesktop(point, screens_.program, NamedAfter(std::move(regions), screens_.desktop));
}

std::optional<ScreenPoint> WaylandDesktopInput::ReadCursor() {
  return known_;
}

// A device that became ready since the move (made, started again, or the
// route chosen meanwhile) never had the cursor put where the entry wants it.
void WaylandDesktopInput::SendButton(MouseButton transition) {
  VirtualPointer* pointer = Ready();
  if (pointer != nullptr && pointer == moved_.device && pointer->Stretch() == moved_.stretch) {
    pointer->Button(transition);
  }
}

void WaylandDesktopInput::Wait(std::uint32_t milliseconds) {
  // A wait is the time between what the desktop's clients see, so it starts
  // once the desktop has read what came before it.
  if (VirtualPointer* pointer =
          route_ == Route::Desktop ? desktop_pointer_.lock().get() : uinput_.Current()) {
    pointer->Flush();
  }
  PosixWait(milliseconds);
}

std::optional<ScreenPoint> WaylandDesktopInput::ReadCursorAtHold() {
  const std::optional<ScreenPoint> held = held_;
  held_.reset();
  if (held) {
    known_ = held;
  }
  return held;
}
