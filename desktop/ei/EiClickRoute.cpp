#include "desktop/ei/EiClickRoute.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// With a restore token the desktop answers within a fraction of a second:
// the notice shows only once a dialog is likely open, not as a flash on
// every start.
constexpr auto kDialogLikely = std::chrono::milliseconds(500);

}  // namespace

EiClickRoute::EiClickRoute(WaylandDesktopInput& desktop, NoticeBoard& notices, QDBusConnection bus,
                           RemoteDesktopToken token, PortalGate gate,
                           std::chrono::milliseconds patience)
    : desktop_(desktop),
      notices_(notices),
      token_(std::move(token)),
      portal_(std::move(bus), token_.Read(),
              {.asking = [this] { Asking(); },
               .done = [this](RemoteDesktopPortal::Outcome outcome,
                              UniqueFd socket) { Answered(outcome, std::move(socket)); },
               .token =
                   [this](const std::string& token) {
                     // Without it the next start shows the dialog again: worth a
                     // line, not the user's attention.
                     if (const std::string error = token_.Save(token); !error.empty()) {
                       std::fprintf(stderr, "vardelin: restore token not kept: %s\n",
                                    error.c_str());
                     }
                   },
               .closed = [this] { Lost(); }},
              patience) {
  asking_.setSingleShot(true);
  asking_.setInterval(kDialogLikely);
  connect(&asking_, &QTimer::timeout, this, [this] { notices_.Post(kClicksAskedNotice); });
  patience_.setSingleShot(true);
  patience_.setInterval(patience);
  // Runs only while the desktop's pointer connects.
  connect(&patience_, &QTimer::timeout, this, [this] { NotConnected(); });
  if (gate) {
    gate(this, [this] { Start(); });
  } else {
    QTimer::singleShot(0, this, [this] { Start(); });
  }
}

void EiClickRoute::Start() {
  portal_.Connect();
}

void EiClickRoute::Asking() {
  asking_.start();
}

void EiClickRoute::Answered(RemoteDesktopPortal::Outcome outcome, UniqueFd socket) {
  asking_.stop();
  notices_.Withdraw(kClicksAskedNotice);
  switch (outcome) {
    case RemoteDesktopPortal::Outcome::Connected:
      try {
        state_ = State::Connecting;
        pointer_ = std::make_shared<EiPointer>(
            std::move(socket), [this] { Ready(); }, [this] { Lost(); },
            [this] { return desktop_.SessionActive(); });
        patience_.start();
      } catch (const std::exception& error) {
        std::fprintf(stderr, "vardelin: %s\n", error.what());
        NotConnected();
      }
      return;
    case RemoteDesktopPortal::Outcome::Refused:
      state_ = State::Settled;
      notices_.Post(kClicksRefusedNotice);
      desktop_.RouteNowhere();
      return;
    case RemoteDesktopPortal::Outcome::Failed:
      Fail();
      return;
    case RemoteDesktopPortal::Outcome::NoPortal:
      state_ = State::Settled;
      desktop_.RouteThroughUinput();
      return;
  }
}

void EiClickRoute::Ready() {
  if (state_ != State::Connecting) {
    return;
  }
  patience_.stop();
  state_ = State::Routed;
  desktop_.RouteThroughDesktop(pointer_);
}

// The desktop ends the connection when the user stops it in the desktop's
// own controls or takes the permission back. Asking again at once would put
// the dialog back in front of a user who just closed the door, and uinput
// instead would undo the user's choice behind the user's back; nor can the
// route tell a run's next tick from a new start. So the notice says so and
// the program's next start asks again.
void EiClickRoute::Lost() {
  if (state_ == State::Connecting) {
    NotConnected();  // never had a device: the desktop's connection did not work
    return;
  }
  if (state_ != State::Routed) {
    return;
  }
  state_ = State::Settled;
  notices_.Post(kClicksLostNotice);
  desktop_.RouteNowhere();
  DropPointer();
}

void EiClickRoute::Fail() {
  if (state_ == State::Settled) {
    return;
  }
  state_ = State::Settled;
  patience_.stop();
  notices_.Post(kClicksFailedNotice);
  desktop_.RouteThroughUinput();
  DropPointer();
}

// The desktop offers its own pointer and the user allowed it, but it did not
// come: uinput now would be the device the route promises not to make on
// such a desktop. No clicks, and the status bar says why.
void EiClickRoute::NotConnected() {
  if (state_ == State::Settled) {
    return;
  }
  state_ = State::Settled;
  patience_.stop();
  notices_.Post(kClicksNotConnectedNotice);
  desktop_.RouteNowhere();
  DropPointer();
}

void EiClickRoute::DropPointer() {
  // Told from within the pointer's own reading of its socket: it goes once
  // that is over.
  QTimer::singleShot(0, this, [this] { pointer_.reset(); });
}

std::unique_ptr<ClickRoute> ChooseClickRoute(WaylandDesktopInput& desktop, NoticeBoard& notices,
                                             QDBusConnection bus, PortalGate gate) {
  return std::make_unique<EiClickRoute>(desktop, notices, std::move(bus),
                                        RemoteDesktopToken(RemoteDesktopToken::DefaultFile(
                                            std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))),
                                        std::move(gate));
}
