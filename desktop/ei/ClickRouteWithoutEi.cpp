#include "desktop/ei/ClickRoute.h"

// Built where libei is not: uinput is the only route.
std::unique_ptr<ClickRoute> ChooseClickRoute(WaylandDesktopInput& desktop, NoticeBoard&,
                                             QDBusConnection, PortalGate) {
  desktop.RouteThroughUinput();
  return std::make_unique<ClickRoute>();
}
