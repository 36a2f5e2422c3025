#include "StandInCompositor.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

struct StandInCompositor::Server {
  wl_display* display = nullptr;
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
