#include "StandInEis.h"

#include <libeis.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

// The thread looks at whether it is to stop at least this often, even when
// nothing wakes it.
constexpr int kIdleMs = 200;

}  // namespace

void StandInEis::Unref::operator()(eis* context) const {
  eis_unref(context);
}
void StandInEis::Unref::operator()(eis_client* client) const {
  eis_client_unref(client);
}
void StandInEis::Unref::operator()(eis_device* device) const {
  eis_device_unref(device);
}
void StandInEis::Unref::operator()(eis_event* event) const {
  eis_event_unref(event);
}
void StandInEis::Unref::operator()(eis_seat* seat) const {
  eis_seat_unref(seat);
}

StandInEis::StandInEis(std::vector<ScreenRect> regions)
    : regions_(std::move(regions)),
      context_(eis_new(nullptr)),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!context_ || eis_setup_backend_fd(context_.get()) != 0 || !wake_) {
    throw std::runtime_error("no EIS context");
  }
  socket_ = eis_get_fd(context_.get());
  thread_ = std::thread([this] { Run(); });
}

StandInEis::~StandInEis() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  Wake();
  thread_.join();
  device_.reset();
  seat_.reset();
  client_.reset();
}

int StandInEis::AddClient() {
  const std::lock_guard lock(mutex_);
  return eis_backend_fd_add_client(context_.get());
}

void StandInEis::Disconnect() {
  {
    const std::lock_guard lock(mutex_);
    if (client_) {
      eis_client_disconnect(client_.get());
    }
  }
  Wake();  // for what libeis queued for us
}

void StandInEis::Hold() {
  {
    const std::lock_guard lock(mutex_);
    held_ = true;
  }
  Wake();
}

void StandInEis::Resume() {
  {
    const std::lock_guard lock(mutex_);
    held_ = false;
  }
  Wake();
}

std::vector<std::string> StandInEis::Log() const {
  const std::lock_guard lock(mutex_);
  return log_;
}

std::vector<std::string> StandInEis::TakeLog() {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> taken(log_.begin() + static_cast<std::ptrdiff_t>(taken_), log_.end());
  taken_ = log_.size();
  return taken;
}

void StandInEis::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wake_.get(), &one, sizeof one);
}

// While held, only the wake is watched: libeis's socket stays readable and
// would keep the thread spinning.
void StandInEis::Run() {
  for (;;) {
    bool held = false;
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) {
        return;
      }
      held = held_;
    }
    pollfd watched[] = {{wake_.get(), POLLIN, 0}, {socket_, POLLIN, 0}};
    poll(watched, held ? 1 : 2, kIdleMs);
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t drained = read(wake_.get(), &count, sizeof count);
    const std::lock_guard lock(mutex_);
    if (!held_ && !stopping_) {
      Dispatch();
    }
  }
}

void StandInEis::Dispatch() {
  eis_dispatch(context_.get());
  while (std::unique_ptr<eis_event, Unref> event{eis_get_event(context_.get())}) {
    Handle(event.get());
  }
}

void StandInEis::Handle(eis_event* event) {
  switch (eis_event_get_type(event)) {
    case EIS_EVENT_CLIENT_CONNECT: {
      eis_client* client = eis_event_get_client(event);
      client_.reset(eis_client_ref(client));
      eis_client_connect(client);
      seat_.reset(eis_client_new_seat(client, "seat0"));
      eis_seat_configure_capability(seat_.get(), EIS_DEVICE_CAP_POINTER_ABSOLUTE);
      eis_seat_configure_capability(seat_.get(), EIS_DEVICE_CAP_BUTTON);
      eis_seat_configure_capability(seat_.get(), EIS_DEVICE_CAP_KEYBOARD);
      eis_seat_add(seat_.get());
      break;
    }
    case EIS_EVENT_SEAT_BIND:
      if (!device_ && eis_event_seat_has_capability(event, EIS_DEVICE_CAP_POINTER_ABSOLUTE) &&
          eis_event_seat_has_capability(event, EIS_DEVICE_CAP_BUTTON)) {
        AddDevice(eis_event_get_seat(event));
      }
      break;
    case EIS_EVENT_DEVICE_START_EMULATING:
      log_.push_back("start");
      break;
    case EIS_EVENT_DEVICE_STOP_EMULATING:
      log_.push_back("stop");
      break;
    case EIS_EVENT_POINTER_MOTION_ABSOLUTE:
      log_.push_back("move " +
                     std::to_string(std::lround(eis_event_pointer_get_absolute_x(event))) + "," +
                     std::to_string(std::lround(eis_event_pointer_get_absolute_y(event))));
      break;
    case EIS_EVENT_BUTTON_BUTTON:
      log_.push_back("button " + std::to_string(eis_event_button_get_button(event)) +
                     (eis_event_button_get_is_press(event) ? " down" : " up"));
      break;
    case EIS_EVENT_FRAME:
      log_.push_back("frame");
      break;
    case EIS_EVENT_CLIENT_DISCONNECT:
      log_.push_back("disconnected");
      device_.reset();
      seat_.reset();
      client_.reset();
      break;
    default:
      break;
  }
}

void StandInEis::AddDevice(eis_seat* seat) {
  device_.reset(eis_seat_new_device(seat));
  eis_device_configure_name(device_.get(), "stand-in pointer");
  eis_device_configure_capability(device_.get(), EIS_DEVICE_CAP_POINTER_ABSOLUTE);
  eis_device_configure_capability(device_.get(), EIS_DEVICE_CAP_BUTTON);
  for (const ScreenRect& wanted : regions_) {
    eis_region* region = eis_device_new_region(device_.get());
    eis_region_set_offset(region, static_cast<uint32_t>(wanted.x), static_cast<uint32_t>(wanted.y));
    eis_region_set_size(region, static_cast<uint32_t>(wanted.width),
                        static_cast<uint32_t>(wanted.height));
    eis_region_add(region);
    eis_region_unref(region);
  }
  eis_device_add(device_.get());
  eis_device_resume(device_.get());
}
