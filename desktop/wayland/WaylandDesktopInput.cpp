#include "desktop/wayland/WaylandDesktopInput.h"

#include "desktop/posix/PosixWait.h"

#include <utility>

namespace {

// How long after asking for a device a move or a button still waits for it:
// the making, the compositor's opening of it (up to 2 s) and the settle after
// (250 ms), with room to spare. A tick blocks the window anyway; past this the
// move is dropped rather than the window held longer.
constexpr auto kReadyBound = std::chrono::seconds(3);

}  // namespace

WaylandDesktopInput::WaylandDesktopInput(ScreenLayout screens, NoticeBoard& notices,
                                         ToWindowThread to_window, PointerFactory make, Route route)
    : notices_(notices),
      to_window_(std::move(to_window)),
      screens_(std::move(screens)),
      route_(route),
      maker_(std::move(make), [this, alive = std::weak_ptr<const bool>(alive_)] {
        if (!to_window_) {
          return;
        }
        to_window_([this, alive] {
          if (alive.lock()) {
            TakeMade();
          }
        });
      }) {
  if (route_ == Route::Uinput) {
    MakePointer();
  }
}

void WaylandDesktopInput::MakePointer() {
  pointer_.reset();
  asked_ = std::chrono::steady_clock::now();
  maker_.Ask(UinputBox());
}

void WaylandDesktopInput::DropPointers() {
  maker_.Abandon();
  pointer_.reset();
  desktop_pointer_ = nullptr;
}

void WaylandDesktopInput::RouteThroughUinput() {
  DropPointers();
  route_ = Route::Uinput;
  if (session_active_) {
    MakePointer();
  }
}

void WaylandDesktopInput::RouteThroughDesktop(VirtualPointer& pointer) {
  DropPointers();
  route_ = Route::Desktop;
  desktop_pointer_ = &pointer;
  desktop_pointer_->SessionActive(session_active_);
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
  const bool same = UinputBox() == before && (pointer_ != nullptr || maker_.Pending());
  // The desktop's pointer follows the screens by itself.
  if (!same && session_active_ && route_ == Route::Uinput) {
    MakePointer();
  }
}

void WaylandDesktopInput::SetSessionActive(bool active) {
  if (active == session_active_) {
    return;
  }
  session_active_ = active;
  if (route_ == Route::Desktop) {
    desktop_pointer_->SessionActive(active);
  } else if (route_ != Route::Uinput) {
    return;
  } else if (active) {
    MakePointer();
  } else {
    maker_.Abandon();
    pointer_.reset();
  }
}

VirtualPointer* WaylandDesktopInput::Ready() {
  if (route_ == Route::Desktop) {
    return session_active_ ? desktop_pointer_ : nullptr;
  }
  if (maker_.Pending()) {
    if (auto outcome = maker_.Take(asked_ + kReadyBound)) {
      Adopt(std::move(*outcome));
    }
  }
  return pointer_.get();
}

void WaylandDesktopInput::TakeMade() {
  if (auto outcome = maker_.Take()) {
    Adopt(std::move(*outcome));
  }
}

void WaylandDesktopInput::Adopt(PointerMaker::Outcome outcome) {
  if (route_ != Route::Uinput) {
    return;  // made before another route was chosen
  }
  pointer_ = std::move(outcome.pointer);
  // Told each time the device could not be made, withdrawn once it could:
  // the user may have installed the rule since.
  if (pointer_ != nullptr) {
    notices_.Withdraw(kNoUinputNotice);
  } else {
    notices_.Post(kNoUinputNotice);
  }
}

void WaylandDesktopInput::MoveCursor(ScreenPoint point) {
  VirtualPointer* pointer = Ready();
  if (pointer == nullptr) {
    return;
  }
  pointer->Move(OnDesktop(point, *pointer));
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

void WaylandDesktopInput::SendButton(MouseButton transition) {
  if (VirtualPointer* pointer = Ready()) {
    pointer->Button(transition);
  }
}

void WaylandDesktopInput::Wait(std::uint32_t milliseconds) {
  // A wait is the time between what the desktop's clients see, so it starts
  // once the desktop has read what came before it.
  if (VirtualPointer* pointer = route_ == Route::Desktop ? desktop_pointer_ : pointer_.get()) {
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
