#pragma once

#include "desktop/evdev/KeyLayout.h"
#include "program/qt/WaylandQueue.h"

#include <cstdint>
#include <memory>

// The keymap the compositor hands this program with its keyboard, and the
// layout group in use, for the keys read from the kernel's keyboards: they then
// follow the layout the desktop uses, as the keys of X11 and the portal do.
// Fetched on the program's own connection with a seat and keyboard of ours on
// a queue of ours (WaylandQueue), taken on every pass of the loop and when the
// keys are read.
class WaylandKeymap : public KeyLayoutSource {
 public:
  // The toolkit's connection when the program runs as a Wayland client.
  static wl_display* QtDisplay();

  // Without a display it never knows a layout.
  explicit WaylandKeymap(wl_display* display);
  ~WaylandKeymap() override;
  WaylandKeymap(const WaylandKeymap&) = delete;
  WaylandKeymap& operator=(const WaylandKeymap&) = delete;

  ActiveLayout Active() override;

 private:
  struct Objects;
  friend struct Objects;

  void SetKeymap(std::uint32_t format, int fd, std::uint32_t size);
  void SetGroup(std::uint32_t group) { layout_.group = group; }

  ActiveLayout layout_;
  // The seat and keyboard go before the queue they are on.
  WaylandQueue queue_;
  std::unique_ptr<Objects> objects_;
};
