#pragma once

#include <cstdint>
#include <optional>

// One button transition, valued as the Win32 mouse_event flags so the Windows
// implementation passes it through unchanged.
enum class MouseButton : std::uint32_t {
  LeftDown = 0x0002,
  LeftUp = 0x0004,
  RightDown = 0x0008,
  RightUp = 0x0010,
};

struct ScreenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The cursor, button and wait operations the runner and the tracker need.
// Coordinates are desktop pixels; negative values are monitors left of or
// above the primary one.
class DesktopInput {
 public:
  virtual ~DesktopInput() = default;

  virtual void MoveCursor(ScreenPoint point) = 0;
  // Absent when the system cannot tell, for instance on a locked desktop.
  virtual std::optional<ScreenPoint> ReadCursor() = 0;
  // Acts wherever the cursor is now.
  virtual void SendButton(MouseButton transition) = 0;
  // Blocks the calling thread.
  virtual void Wait(std::uint32_t milliseconds) = 0;
  // Where moves and buttons are held back until the next wait, sends them now
  // and returns once the system has taken them: a tick that an error ends has
  // no wait after its last move. Elsewhere nothing.
  virtual void Flush() {}
  // Where the cursor can be read only when asked for, the point under it at
  // the moment a hold was asked for. Elsewhere nothing: the hold keeps what the
  // tracker read last.
  virtual std::optional<ScreenPoint> ReadCursorAtHold() { return std::nullopt; }
};
