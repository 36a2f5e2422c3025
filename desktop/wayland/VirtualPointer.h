#pragma once

#include "desktop/DesktopInput.h"
#include "desktop/wayland/PointerAxes.h"
#include "desktop/wayland/ScreenMap.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// How long a write waits at most for a device: one in the making (the
// compositor opens it within 2 s, then a settle), or the desktop's answer that
// it has read what came before. A tick holds the window anyway; past this the
// write is dropped, or the wait starts, rather than the window held longer.
inline constexpr std::chrono::seconds kDeviceBound{3};

// A button transition as devices take it: which button, and pressed or not.
struct ButtonChange {
  bool left;
  bool down;
};
constexpr ButtonChange ChangeOf(MouseButton transition) {
  return {transition == MouseButton::LeftDown || transition == MouseButton::LeftUp,
          transition == MouseButton::LeftDown || transition == MouseButton::RightDown};
}

// A pointer device of our own that the compositor reads like a real one.
class VirtualPointer {
 public:
  virtual ~VirtualPointer() = default;

  // To a point in the desktop's coordinates, as the device takes them.
  // Returns whether the move reached the device.
  virtual bool Move(ScreenPoint point) = 0;
  virtual void Button(MouseButton transition) = 0;
  // Returns once the compositor has read what was written so far, within
  // kDeviceBound. A device whose events are stamped when written needs nothing.
  virtual void Flush() {}
  // Our login session came to the front or left it. A device that lives on
  // while another session is in front keeps its own gate: it takes no move
  // or press meanwhile, so nothing waits to be played into a session once it
  // comes back, yet it still takes the release of a button it holds. Devices
  // that go with the session never hear of it.
  virtual void SessionChanged() {}
  // Changes whenever the device starts writing again after a stop (our
  // session away and back, the desktop pausing it): meanwhile the cursor may
  // have been moved by others, so a button goes only where a move went in
  // the same stretch.
  virtual std::uint64_t Stretch() const { return 0; }
  // The screens as the device takes them, where it tells them; a device that
  // does not spans the desktop's layout.
  virtual std::vector<ScreenRect> Regions() const { return {}; }
};

// Sleeps for the time given unless the device being made is no longer wanted;
// false then, and the making should end at once.
using PointerPause = std::function<bool(std::chrono::milliseconds)>;

// Makes a device whose axes span the box and returns it once its first events
// will count. Runs off the window's thread, as that can take seconds. Throws
// std::system_error when the device cannot be made.
using PointerFactory =
    std::function<std::unique_ptr<VirtualPointer>(DesktopBox box, const PointerPause& pause)>;
