#include "StandInCompositor.h"

#include "xdg-output-unstable-v1-server-protocol.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// One output, and what each client holds of it. It outlives its global, as
// the clients' objects may.
struct Output {
  wl_global* global = nullptr;
  ScreenRect place;
  // Each client's xdg-output with the wl_output it describes.
  std::vector<std::pair<wl_resource*, wl_resource*>> described;

  static Output& Of(wl_resource* resource) {
    return *static_cast<Output*>(wl_resource_get_user_data(resource));
  }

  // Since version 3 wl_output's done closes xdg-output's news.
  void SendPlace(wl_resource* xdg, wl_resource* output) const {
    zxdg_output_v1_send_logical_position(xdg, place.x, place.y);
    zxdg_output_v1_send_logical_size(xdg, place.width, place.height);
    if (wl_resource_get_version(xdg) >= 3) {
      wl_output_send_done(output);
    } else {
      zxdg_output_v1_send_done(xdg);
    }
  }

  static void Destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }
  static void OutputGone(wl_resource* resource) {
    std::erase_if(Of(resource).described,
                  [resource](const auto& d) { return d.second == resource; });
  }
  static void XdgGone(wl_resource* resource) {
    std::erase_if(Of(resource).described,
                  [resource](const auto& d) { return d.first == resource; });
  }
  static void Bind(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    auto& output = *static_cast<Output*>(data);
    wl_resource* resource = wl_resource_create(client, &wl_output_interface, version, id);
    wl_resource_set_implementation(resource, &kOutput, &output, OutputGone);
    wl_output_send_done(resource);
  }
  static void Describe(wl_client* client, wl_resource* manager, std::uint32_t id,
                       wl_resource* wayland_output) {
    Output& output = Of(wayland_output);
    wl_resource* xdg =
        wl_resource_create(client, &zxdg_output_v1_interface, wl_resource_get_version(manager), id);
    wl_resource_set_implementation(xdg, &kXdgOutput, &output, XdgGone);
    output.described.emplace_back(xdg, wayland_output);
    zxdg_output_v1_send_name(xdg, output.place.name.c_str());
    output.SendPlace(xdg, wayland_output);
  }
  static void BindManager(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* manager =
        wl_resource_create(client, &zxdg_output_manager_v1_interface, version, id);
    wl_resource_set_implementation(manager, &kManager, nullptr, nullptr);
  }

  static constexpr struct wl_output_interface kOutput = {Destroy};
  static constexpr struct zxdg_output_v1_interface kXdgOutput = {Destroy};
  static constexpr struct zxdg_output_manager_v1_interface kManager = {Destroy, Describe};
};

}  // namespace

struct StandInCompositor::Server {
  wl_display* display = nullptr;
  // A deque: each output's global and objects hold its address.
  std::deque<Output> outputs;
  std::vector<wl_resource*> keyboards;
  std::uint32_t format = WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP;
  std::string keymap;
  std::uint32_t group = 0;

  ~Server() {
    if (display != nullptr) {
      wl_display_destroy_clients(display);
      wl_display_destroy(display);
    }
  }

  void SendKeymap(wl_resource* keyboard) const {
    // The keymap goes as a file to map, as compositors send it.
    const UniqueFd file(memfd_create("keymap", MFD_CLOEXEC));
    if (!file ||
        ::write(file.get(), keymap.data(), keymap.size()) != static_cast<ssize_t>(keymap.size())) {
      throw std::runtime_error("stand-in compositor: no file for the keymap");
    }
    wl_keyboard_send_keymap(keyboard, format, file.get(),
                            static_cast<std::uint32_t>(keymap.size()));
  }
  void SendGroup(wl_resource* keyboard) const {
    wl_keyboard_send_modifiers(keyboard, 0, 0, 0, 0, group);
  }

  static Server& Of(wl_resource* resource) {
    return *static_cast<Server*>(wl_resource_get_user_data(resource));
  }
  static void Destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }
  static void Unused(wl_client*, wl_resource*, std::uint32_t) {}
  static void KeyboardGone(wl_resource* keyboard) {
    auto& keyboards = Of(keyboard).keyboards;
    std::erase(keyboards, keyboard);
  }
  static void GetKeyboard(wl_client* client, wl_resource* seat, std::uint32_t id) {
    Server& server = Of(seat);
    wl_resource* keyboard =
        wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
    wl_resource_set_implementation(keyboard, &kKeyboard, &server, KeyboardGone);
    server.keyboards.push_back(keyboard);
    server.SendKeymap(keyboard);
    server.SendGroup(keyboard);
  }
  static void BindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, version, id);
    wl_resource_set_implementation(seat, &kSeat, data, nullptr);
    wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_KEYBOARD);
  }

  static constexpr struct wl_seat_interface kSeat = {Unused, GetKeyboard, Unused, Destroy};
  static constexpr struct wl_keyboard_interface kKeyboard = {Destroy};
};

StandInCompositor::StandInCompositor() : server_(std::make_unique<Server>()) {
  server_->display = wl_display_create();
  int ends[2];
  if (server_->display == nullptr ||
      socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    throw std::runtime_error("stand-in compositor: cannot start");
  }
  client_end_.reset(ends[1]);
  wl_global_create(server_->display, &wl_seat_interface, 5, server_.get(), Server::BindSeat);
  wl_global_create(server_->display, &zxdg_output_manager_v1_interface, 3, nullptr,
                   Output::BindManager);
  // The client is ours from the first byte; the display closes the end.
  if (wl_client_create(server_->display, ends[0]) == nullptr) {
    ::close(ends[0]);
    throw std::runtime_error("stand-in compositor: no client");
  }
}

StandInCompositor::~StandInCompositor() = default;

void StandInCompositor::Serve() {
  wl_event_loop_dispatch(wl_display_get_event_loop(server_->display), 0);
  wl_display_flush_clients(server_->display);
}

void StandInCompositor::SetKeymap(std::uint32_t format, std::string text) {
  server_->format = format;
  server_->keymap = std::move(text);
  for (wl_resource* keyboard : server_->keyboards) {
    server_->SendKeymap(keyboard);
  }
  Serve();
}

void StandInCompositor::SetGroup(std::uint32_t group) {
  server_->group = group;
  for (wl_resource* keyboard : server_->keyboards) {
    server_->SendGroup(keyboard);
  }
  Serve();
}

int StandInCompositor::Keyboards() const {
  return static_cast<int>(server_->keyboards.size());
}

int StandInCompositor::AddOutput(const ScreenRect& place) {
  Output& output = server_->outputs.emplace_back();
  output.place = place;
  output.global =
      wl_global_create(server_->display, &wl_output_interface, 4, &output, Output::Bind);
  Serve();
  return static_cast<int>(server_->outputs.size()) - 1;
}

void StandInCompositor::PlaceOutput(int number, const ScreenRect& place) {
  Output& output = server_->outputs.at(static_cast<std::size_t>(number));
  output.place = {place.x, place.y, place.width, place.height, output.place.name};
  for (const auto& [xdg, wayland_output] : output.described) {
    output.SendPlace(xdg, wayland_output);
  }
  Serve();
}

void StandInCompositor::RemoveOutput(int number) {
  Output& output = server_->outputs.at(static_cast<std::size_t>(number));
  wl_global_destroy(std::exchange(output.global, nullptr));
  Serve();
}
