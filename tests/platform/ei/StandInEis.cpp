#include "StandInEis.h"

#include <libeis.h>

#include <cmath>
#include <stdexcept>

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

StandInEis::StandInEis(std::vector<EiRegion> regions)
    : regions_(std::move(regions)), context_(eis_new(nullptr)) {
  if (!context_ || eis_setup_backend_fd(context_.get()) != 0) {
    throw std::runtime_error("no EIS context");
  }
  notifier_ = std::make_unique<QSocketNotifier>(eis_get_fd(context_.get()), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { Dispatch(); });
}

StandInEis::~StandInEis() {
  notifier_.reset();
  device_.reset();
  seat_.reset();
  client_.reset();
}

int StandInEis::AddClient() {
  return eis_backend_fd_add_client(context_.get());
}

void StandInEis::Disconnect() {
  eis_client_disconnect(client_.get());
}

std::vector<std::string> StandInEis::TakeLog() {
  std::vector<std::string> taken(log_.begin() + static_cast<std::ptrdiff_t>(taken_), log_.end());
  taken_ = log_.size();
  return taken;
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
  for (const EiRegion& wanted : regions_) {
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
