#pragma once

#include "desktop/wayland/ScreenMap.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

struct wl_display;

// The screens as the compositor lays them out: each output's place and size
// in the space its pointers move in (xdg-output's logical geometry). That is
// logical pixels on most desktops, but physical ones on GNOME without
// fractional scaling, where the toolkit still shows each screen divided by
// its scale; the toolkit's own scale factor divides its coordinates further.
// Read on the program's own connection with objects of ours on a queue of
// ours, so the toolkit's are untouched. Nothing here reads the connection or
// waits on it: the toolkit reads it, and what came for our queue is taken when
// the screens are asked for, and by a short watch at the start and after each
// Watch().
class WaylandOutputs : public QObject {
 public:
  // `changed` is told each time the compositor has said all about an output,
  // from within Screens() or the watch. Without a display no screen is known.
  WaylandOutputs(wl_display* display, std::function<void()> changed);
  ~WaylandOutputs() override;
  WaylandOutputs(const WaylandOutputs&) = delete;
  WaylandOutputs& operator=(const WaylandOutputs&) = delete;

  // Every output the compositor has described whole, in the order it named
  // them.
  std::vector<ScreenRect> Screens();
  // Looks for news for a while: the toolkit saw the screens change, and our
  // objects hear of it about then.
  void Watch();

 private:
  struct Objects;
  friend struct Objects;

  void Take();

  wl_display* display_;
  std::function<void()> changed_;
  std::unique_ptr<Objects> objects_;
  bool news_ = false;
  int watch_ticks_ = 0;
  QTimer watch_;
};
