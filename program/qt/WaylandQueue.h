#pragma once

#include "program/qt/WaylandOwned.h"

#include <QObject>

#include <functional>

// Objects of the program's own on the toolkit's Wayland connection: a registry,
// and whatever its listener binds from it, on an event queue of ours, so the
// toolkit's objects are untouched. Nothing here reads the connection or waits
// on it: the toolkit reads it, and what came for our queue is taken each time
// the loop is about to wait, and whenever the owner asks. The toolkit wakes
// the loop for whatever it reads, so the compositor's news is taken on the
// pass that follows, whether or not the toolkit makes anything of it.
// Whatever is bound from the registry must go before this object.
class WaylandQueue : public QObject {
 public:
  // `listener` hears the registry, with `data`; `taken` is told after each
  // take that handled something. Without a display nothing is made or taken.
  WaylandQueue(wl_display* display, const wl_registry_listener& listener, void* data,
               std::function<void()> taken = {});
  ~WaylandQueue() override;
  WaylandQueue(const WaylandQueue&) = delete;
  WaylandQueue& operator=(const WaylandQueue&) = delete;

  // Handles what came for our queue, and sends what that asked for.
  void Take();

 private:
  wl_display* display_;
  std::function<void()> taken_;
  // Destroyed in reverse: the registry before the queue it is on.
  WaylandOwned<wl_event_queue, wl_event_queue_destroy> queue_;
  WaylandOwned<wl_display, FreeWaylandWrapper> wrapper_;
  WaylandOwned<wl_registry, FreeWaylandRegistry> registry_;
};
