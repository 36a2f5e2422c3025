#pragma once

#include "desktop/NoticeBoard.h"
#include "desktop/wayland/WaylandDesktopInput.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>

// The choice of how the program's clicks reach a Wayland desktop, kept up
// while the object lives: the desktop's own pointer where the desktop hands
// one out with the user's permission, else a uinput device of our own.
class ClickRoute {
 public:
  virtual ~ClickRoute() = default;
};

// Runs `then` once calls to the desktop's portals may be made on the bus
// (the program has named itself to them), unless `context` is gone by then.
using PortalGate = std::function<void(QObject* context, std::function<void()> then)>;

// Starts choosing for a desktop made with its route undecided; the choice is
// made from Qt's loop, asking the portals on `bus` once the gate opens, and
// told to the desktop and, where the user should know, to the notices. Both
// must outlive the returned object.
std::unique_ptr<ClickRoute> ChooseClickRoute(WaylandDesktopInput& desktop, NoticeBoard& notices,
                                             QDBusConnection bus, PortalGate gate);
