#pragma once

#include "desktop/DesktopInput.h"
#include "desktop/VirtualClock.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

// A DesktopInput that touches nothing: it logs every call with the virtual
// time it happened at, and its waits advance that clock instead of sleeping.
class RecordingDesktop : public DesktopInput {
 public:
  enum class Kind { Move, Read, Button, Wait, Flush };

  struct Call {
    Kind kind = Kind::Move;
    std::uint64_t at_ms = 0;
    ScreenPoint point{};                         // Move
    MouseButton button = MouseButton::LeftDown;  // Button
    std::uint32_t milliseconds = 0;              // Wait
    friend bool operator==(const Call&, const Call&) = default;
  };

  explicit RecordingDesktop(VirtualClock& clock) : clock_(clock) {}

  void MoveCursor(ScreenPoint point) override;
  std::optional<ScreenPoint> ReadCursor() override;
  void SendButton(MouseButton transition) override;
  void Wait(std::uint32_t milliseconds) override;
  void Flush() override;
  std::optional<ScreenPoint> ReadCursorAtHold() override { return point_at_hold_; }

  // Where the cursor is; the user "moving the mouse" in a test sets it too.
  ScreenPoint Cursor() const { return cursor_; }
  void PlaceCursor(ScreenPoint point) { cursor_ = point; }
  // While unreadable, ReadCursor answers nothing, as on a locked desktop.
  void SetCursorReadable(bool readable) { readable_ = readable; }
  // A desktop that reads the cursor only on request answers a hold with this.
  void SetPointAtHold(std::optional<ScreenPoint> point) { point_at_hold_ = point; }

  const std::vector<Call>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  VirtualClock& clock_;
  std::optional<ScreenPoint> point_at_hold_;
  ScreenPoint cursor_{};
  bool readable_ = true;
  std::vector<Call> calls_;
};

std::ostream& operator<<(std::ostream& out, const RecordingDesktop::Call& call);
