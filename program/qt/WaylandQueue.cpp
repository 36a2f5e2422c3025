#include "program/qt/WaylandQueue.h"

#include <QAbstractEventDispatcher>

#include <utility>

WaylandQueue::WaylandQueue(wl_display* display, const wl_registry_listener& listener, void* data,
                           std::function<void()> taken)
    : display_(display), taken_(std::move(taken)) {
  if (display_ == nullptr) {
    return;
  }
  queue_.reset(wl_display_create_queue(display_));
  // The registry is made on our queue through a wrapper: made on the toolkit's
  // queue and moved, its first events could be handled there.
  wrapper_.reset(static_cast<wl_display*>(wl_proxy_create_wrapper(display_)));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_.get()), queue_.get());
  registry_.reset(wl_display_get_registry(wrapper_.get()));
  wl_registry_add_listener(registry_.get(), &listener, data);
  wl_display_flush(display_);
  // Taken on every pass, so nothing piles up on our queue while no one asks,
  // and no news waits for the toolkit to notice a change of its own.
  if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
    QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Take(); });
  }
}

WaylandQueue::~WaylandQueue() = default;

void WaylandQueue::Take() {
  if (!queue_) {
    return;
  }
  // Never reads the connection, so never waits; a broken connection answers
  // -1 here and leaves all as it was.
  if (wl_display_dispatch_queue_pending(display_, queue_.get()) > 0) {
    wl_display_flush(display_);  // what the events asked for (a keyboard, say)
    if (taken_) {
      taken_();
    }
  }
}
