#include "desktop/ei/EiPointer.h"

#include <libei.h>
#include <linux/input-event-codes.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

namespace {

constexpr char kClientName[] = "Vardelin";
// A desktop that does not answer costs a wait at most kDeviceBound more.
// GNOME reads our socket on its main thread and stamps each event as it
// reads it; under load that thread stalls for seconds (2 s seen), and a wait
// that started before the stall ended would show shorter to the desktop's
// clients.

std::vector<ScreenRect> RegionsOf(ei_device* device) {
  std::vector<ScreenRect> regions;
  for (std::size_t index = 0; ei_region* region = ei_device_get_region(device, index); ++index) {
    regions.push_back({static_cast<std::int32_t>(ei_region_get_x(region)),
                       static_cast<std::int32_t>(ei_region_get_y(region)),
                       static_cast<std::int32_t>(ei_region_get_width(region)),
                       static_cast<std::int32_t>(ei_region_get_height(region)),
                       {}});
  }
  return regions;
}

}  // namespace

void EiUnref::operator()(ei* context) const {
  ei_unref(context);
}
void EiUnref::operator()(ei_device* device) const {
  ei_device_unref(device);
}
void EiUnref::operator()(ei_event* event) const {
  ei_event_unref(event);
}
void EiUnref::operator()(struct ei_ping* ping) const {
  ei_ping_unref(ping);
}
void EiUnref::operator()(ei_seat* seat) const {
  ei_seat_unref(seat);
}

EiPointer::EiPointer(UniqueFd socket, std::function<void()> ready, std::function<void()> lost,
                     std::function<bool()> in_front)
    : context_(ei_new_sender(nullptr)),
      ready_(std::move(ready)),
      lost_(std::move(lost)),
      in_front_(std::move(in_front)) {
  if (!context_) {
    throw std::system_error(ENOMEM, std::generic_category(), "ei_new_sender");
  }
  ei_configure_name(context_.get(), kClientName);
  // Debian 13's libei (1.3.901) crashes setting up on a socket whose other
  // end is already closed (see ~EiPointer): a desktop that ended the
  // connection before it began is told as such instead.
  pollfd peer{socket.get(), POLLRDHUP, 0};
  if (poll(&peer, 1, 0) > 0 && (peer.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0) {
    throw std::system_error(ECONNRESET, std::generic_category(), "the desktop's input socket");
  }
  // libei owns the socket from here on, also when it cannot use it.
  if (const int error = ei_setup_backend_fd(context_.get(), socket.release()); error < 0) {
    throw std::system_error(-error, std::generic_category(), "ei_setup_backend_fd");
  }
  notifier_ = std::make_unique<QSocketNotifier>(ei_get_fd(context_.get()), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { Dispatch(); });
}

EiPointer::~EiPointer() {
  // Whatever the desktop says while the held buttons are released is not told
  // to an owner that is letting this object go.
  ready_ = nullptr;
  lost_ = nullptr;
  StopEmulating();
  notifier_.reset();
  // The device and seat go before the context that holds them.
  device_.reset();
  seat_.reset();
  if (connected_) {
    ei_disconnect(context_.get());
  } else if (handshaking_) {
    // Debian 13's libei (1.3.901) crashes ending a context whose handshake
    // the desktop never answered, however it is ended: the context and its
    // socket are left to the process's end. A desktop that hangs so costs
    // one socket per start, as the route asks once.
    (void)context_.release();
  }
}

void EiPointer::Dispatch() {
  ei_dispatch(context_.get());
  HandleQueued();
}

void EiPointer::HandleQueued() {
  while (std::unique_ptr<ei_event, EiUnref> event{ei_get_event(context_.get())}) {
    Handle(event.get());
  }
}

void EiPointer::Handle(ei_event* event) {
  ei_seat* seat = ei_event_get_seat(event);
  ei_device* device = ei_event_get_device(event);
  switch (ei_event_get_type(event)) {
    case EI_EVENT_SEAT_ADDED:
      if (!seat_) {
        seat_.reset(ei_seat_ref(seat));
        ei_seat_bind_capabilities(seat, EI_DEVICE_CAP_POINTER_ABSOLUTE, EI_DEVICE_CAP_BUTTON,
                                  nullptr);
      }
      break;
    case EI_EVENT_SEAT_REMOVED:
      if (seat == seat_.get()) {
        seat_.reset();
      }
      break;
    case EI_EVENT_DEVICE_ADDED:
      // A desktop may offer other devices too; one that does both is ours.
      if (!device_ && ei_device_has_capability(device, EI_DEVICE_CAP_POINTER_ABSOLUTE) &&
          ei_device_has_capability(device, EI_DEVICE_CAP_BUTTON)) {
        Take(device);
      }
      break;
    case EI_EVENT_DEVICE_REMOVED:
      if (device == device_.get()) {
        Drop();  // another may come, as when the screens change
      }
      break;
    case EI_EVENT_DEVICE_PAUSED:
      if (device == device_.get()) {
        // A paused device is no longer emulating on the desktop's side.
        resumed_ = false;
        Stopped();
      }
      break;
    case EI_EVENT_DEVICE_RESUMED:
      if (device == device_.get()) {
        resumed_ = true;
        Emulate();
        if (ready_) {
          std::exchange(ready_, nullptr)();
        }
      }
      break;
    case EI_EVENT_CONNECT:
      connected_ = true;
      handshaking_ = false;
      break;
    case EI_EVENT_PONG:
      if (ei_event_pong_get_ping(event) == awaited_) {
        awaited_ = nullptr;
      }
      break;
    case EI_EVENT_DISCONNECT:
      connected_ = false;
      handshaking_ = false;
      Drop();
      seat_.reset();
      notifier_->setEnabled(false);
      if (lost_) {
        std::exchange(lost_, nullptr)();
      }
      break;
    default:
      break;
  }
}

void EiPointer::Take(ei_device* device) {
  device_.reset(ei_device_ref(device));
  regions_ = RegionsOf(device);
  resumed_ = false;
  Stopped();
}

void EiPointer::Drop() {
  device_.reset();
  regions_.clear();
  resumed_ = false;
  Stopped();
}

void EiPointer::Stopped() {
  emulating_ = false;
  left_held_ = false;
  right_held_ = false;
}

void EiPointer::Emulate() {
  const bool wanted = device_ && resumed_ && InFront();
  if (wanted && !emulating_) {
    ei_device_start_emulating(device_.get(), ++sequence_);
    emulating_ = true;
  } else if (!wanted && emulating_) {
    StopEmulating();
  }
}

// Each write may find the desktop gone, and the device with it.
void EiPointer::StopEmulating() {
  for (const bool left : {true, false}) {
    if (emulating_ && Held(left)) {
      WriteButton(left, false);
    }
  }
  if (emulating_) {
    ei_device_stop_emulating(device_.get());
    Stopped();
  }
}

void EiPointer::SessionChanged() {
  Emulate();
}

void EiPointer::Frame() {
  ei_device_frame(device_.get(), ei_now(context_.get()));
  // A write that found the desktop gone has dropped libei's connection; the
  // next write must not go to a device libei has let go.
  HandleQueued();
  unflushed_ = connected_;
}

// The desktop stamps input with the time it reads it, not the time it was
// written. The runner's waits start when Flush returns, so a desktop that
// read a release late and the next press on time would show its clients a
// gap shorter than the wait. Its answer to a round trip comes after it has
// read everything before it. One round trip covers all written since the
// last, so a click costs one, not one per event.
void EiPointer::Flush() {
  if (std::exchange(unflushed_, false)) {
    AwaitTaken();
  }
}

// Whatever else the desktop says meanwhile is handled as always, so a
// disconnect ends the wait at once (libei answers for a desktop that is gone).
void EiPointer::AwaitTaken() {
  // A round trip on a connection libei has dropped would crash inside it;
  // each write hears at once of a drop it caused (Frame).
  if (!connected_) {
    return;
  }
  const std::unique_ptr<struct ei_ping, EiUnref> ping{ei_new_ping(context_.get())};
  if (!ping) {
    return;
  }
  ei_ping(ping.get());
  awaited_ = ping.get();
  const auto deadline = std::chrono::steady_clock::now() + kDeviceBound;
  while (awaited_ != nullptr && connected_) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    pollfd socket{ei_get_fd(context_.get()), POLLIN, 0};
    const int ready = poll(&socket, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) {
      break;
    }
    if (ready > 0) {
      Dispatch();
    }
  }
  awaited_ = nullptr;
}

std::vector<ScreenRect> EiPointer::Regions() const {
  return regions_;
}

bool EiPointer::Move(ScreenPoint point) {
  if (!emulating_ || !InFront()) {
    return false;
  }
  // The desktop drops a move outside every region of its pointer.
  const ScreenPoint placed = OntoScreens(point, regions_);
  ei_device_pointer_motion_absolute(device_.get(), placed.x, placed.y);
  Frame();
  // The write may have found the desktop gone.
  return emulating_;
}

void EiPointer::Button(MouseButton transition) {
  const ButtonChange change = ChangeOf(transition);
  if (emulating_ && (change.down ? InFront() : Held(change.left))) {
    WriteButton(change.left, change.down);
  }
}

void EiPointer::WriteButton(bool left, bool down) {
  ei_device_button_button(device_.get(), left ? BTN_LEFT : BTN_RIGHT, down);
  Held(left) = down;
  Frame();
}
