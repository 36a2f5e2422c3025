#include "desktop/wayland/WaylandDesktopInput.h"

#include "desktop/posix/PosixWait.h"

#include <system_error>

WaylandDesktopInput::WaylandDesktopInput(DesktopBox box, NoticeBoard& notices,
                                         std::string device_path)
    : notices_(notices), device_path_(std::move(device_path)) {
  MakePointer(box);
}

void WaylandDesktopInput::MakePointer(DesktopBox box) {
  pointer_.reset();
  try {
    pointer_ = std::make_unique<UinputPointer>(box, device_path_);
  } catch (const std::system_error&) {
    // Said once: the window goes on working without clicks.
    if (!told_) {
      told_ = true;
      notices_.Post(kNoUinputNotice);
    }
  }
}

void WaylandDesktopInput::SetDesktopBox(DesktopBox box) {
  if (pointer_ == nullptr || !(pointer_->Box() == box)) {
    MakePointer(box);
  }
}

void WaylandDesktopInput::MoveCursor(ScreenPoint point) {
  if (pointer_ == nullptr) {
    return;
  }
  pointer_->Move(point);
  known_ = point;
}

std::optional<ScreenPoint> WaylandDesktopInput::ReadCursor() {
  return known_;
}

void WaylandDesktopInput::SendButton(MouseButton transition) {
  if (pointer_ != nullptr) {
    pointer_->Button(transition);
  }
}

void WaylandDesktopInput::Wait(std::uint32_t milliseconds) {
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
