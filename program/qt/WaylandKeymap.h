#pragma once

#include "desktop/evdev/KeyLayout.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>

struct wl_display;

// The keymap the compositor hands this program with its keyboard, and the
// layout group in use, for the keys read from the kernel's keyboards: they then
// follow the layout the desktop uses, as the keys of X11 and the portal do.
// Fetched on the program's own connection with a registry, seat and keyboard
// of ours, on an event queue of ours, so the toolkit's objects are untouched.
// Nothing here reads the connection or waits on it: the toolkit reads it, and
// what came for our queue is taken when the keys are read, each time the loop
// goes idle, and at the start by a short watch that lasts until the first
// keymap.
class WaylandKeymap : public QObject, public KeyLayoutSource {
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

  // Handles what came for our queue, and sends what that asked for.
  void Take();
  void SetKeymap(std::uint32_t format, int fd, std::uint32_t size);
  void SetGroup(std::uint32_t group) { layout_.group = group; }

  wl_display* display_;
  std::unique_ptr<Objects> objects_;
  ActiveLayout layout_;
  bool told_ = false;
  int watch_ticks_ = 0;
  QTimer watch_;
};
