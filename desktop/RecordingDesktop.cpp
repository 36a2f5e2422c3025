#include "desktop/RecordingDesktop.h"

#include <ostream>

void RecordingDesktop::MoveCursor(ScreenPoint point) {
  cursor_ = point;
  calls_.push_back({.kind = Kind::Move, .at_ms = clock_.Now(), .point = point});
}

std::optional<ScreenPoint> RecordingDesktop::ReadCursor() {
  calls_.push_back({.kind = Kind::Read, .at_ms = clock_.Now()});
  if (!readable_) {
    return std::nullopt;
  }
  return cursor_;
}

void RecordingDesktop::SendButton(MouseButton transition) {
  calls_.push_back({.kind = Kind::Button, .at_ms = clock_.Now(), .button = transition});
}

void RecordingDesktop::Wait(std::uint32_t milliseconds) {
  calls_.push_back({.kind = Kind::Wait, .at_ms = clock_.Now(), .milliseconds = milliseconds});
  clock_.Advance(milliseconds);
}

void RecordingDesktop::Flush() {
  calls_.push_back({.kind = Kind::Flush, .at_ms = clock_.Now()});
}

std::ostream& operator<<(std::ostream& out, const RecordingDesktop::Call& call) {
  out << '@' << call.at_ms << ' ';
  switch (call.kind) {
    case RecordingDesktop::Kind::Move:
      return out << "move(" << call.point.x << ',' << call.point.y << ')';
    case RecordingDesktop::Kind::Read:
      return out << "read";
    case RecordingDesktop::Kind::Button:
      return out << "button(0x" << std::hex << static_cast<std::uint32_t>(call.button) << std::dec
                 << ')';
    case RecordingDesktop::Kind::Wait:
      return out << "wait(" << call.milliseconds << ')';
    case RecordingDesktop::Kind::Flush:
      return out << "flush";
  }
  return out;
}
