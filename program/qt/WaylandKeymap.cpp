#include "program/qt/WaylandKeymap.h"
#include "program/qt/WaylandOwned.h"

#include "desktop/posix/UniqueFd.h"

#include <qpa/qplatformnativeinterface.h>
#include <sys/mman.h>
#include <wayland-client.h>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Version 5 has the release requests; nothing newer is used.
constexpr std::uint32_t kSeatVersion = 5;
// A keymap is some tens of kilobytes; a size beyond this is no keymap.
constexpr std::uint32_t kLargestKeymap = 16 * 1024 * 1024;

template <typename T, void (*Free)(T*)>
using Owned = WaylandOwned<T, Free>;
void FreeSeat(wl_seat* seat) {
  if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION) {
    wl_seat_release(seat);
  } else {
    wl_seat_destroy(seat);
  }
}
void FreeKeyboard(wl_keyboard* keyboard) {
  if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(keyboard);
  } else {
    wl_keyboard_destroy(keyboard);
  }
}

// The keymap's pages, unmapped with the object.
class Mapping {
 public:
  Mapping(int fd, std::size_t size)
      : size_(size), data_(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0)) {}
  ~Mapping() {
    if (data_ != MAP_FAILED) {
      ::munmap(data_, size_);
    }
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  bool Mapped() const { return data_ != MAP_FAILED; }
  std::string_view Text() const { return {static_cast<const char*>(data_), size_}; }

 private:
  std::size_t size_;
  void* data_;
};

}  // namespace

// Destroyed in reverse: the keyboard before its seat.
struct WaylandKeymap::Objects {
  std::uint32_t seat_name = 0;
  Owned<wl_seat, FreeSeat> seat;
  Owned<wl_keyboard, FreeKeyboard> keyboard;

  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry*, std::uint32_t name);
  static void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void Keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                     std::uint32_t size);
  static void Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                        std::uint32_t, std::uint32_t group);

  static const wl_registry_listener kRegistryListener;
  static const wl_seat_listener kSeatListener;
  static const wl_keyboard_listener kKeyboardListener;
};

namespace {

void SeatName(void*, wl_seat*, const char*) {}
void Enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void Leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void Key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

}  // namespace

const wl_registry_listener WaylandKeymap::Objects::kRegistryListener = {Global, GlobalRemove};
const wl_seat_listener WaylandKeymap::Objects::kSeatListener = {Capabilities, SeatName};
const wl_keyboard_listener WaylandKeymap::Objects::kKeyboardListener = {
    Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};

void WaylandKeymap::Objects::Global(void* data, wl_registry* registry, std::uint32_t name,
                                    const char* interface, std::uint32_t version) {
  auto& objects = static_cast<WaylandKeymap*>(data)->objects_;
  // The first seat is the one whose keyboard the user types on.
  if (objects->seat || std::strcmp(interface, wl_seat_interface.name) != 0) {
    return;
  }
  objects->seat_name = name;
  objects->seat.reset(static_cast<wl_seat*>(
      wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, kSeatVersion))));
  wl_seat_add_listener(objects->seat.get(), &kSeatListener, data);
}

void WaylandKeymap::Objects::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto& objects = static_cast<WaylandKeymap*>(data)->objects_;
  if (objects->seat && objects->seat_name == name) {
    objects->keyboard.reset();
    objects->seat.reset();
  }
}

void WaylandKeymap::Objects::Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto& objects = static_cast<WaylandKeymap*>(data)->objects_;
  const bool has_keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (has_keyboard && !objects->keyboard) {
    objects->keyboard.reset(wl_seat_get_keyboard(seat));
    wl_keyboard_add_listener(objects->keyboard.get(), &kKeyboardListener, data);
  } else if (!has_keyboard) {
    // The last keymap stays: the keys on /dev/input are typed all the same.
    objects->keyboard.reset();
  }
}

void WaylandKeymap::Objects::Keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                                    std::uint32_t size) {
  static_cast<WaylandKeymap*>(data)->SetKeymap(format, fd, size);
}

void WaylandKeymap::Objects::Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t,
                                       std::uint32_t, std::uint32_t, std::uint32_t group) {
  static_cast<WaylandKeymap*>(data)->SetGroup(group);
}

wl_display* WaylandKeymap::QtDisplay() {
  if (QGuiApplication::platformName() != QLatin1String("wayland")) {
    return nullptr;
  }
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native != nullptr
             ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
             : nullptr;
}

WaylandKeymap::WaylandKeymap(wl_display* display)
    : queue_(display, Objects::kRegistryListener, this), objects_(std::make_unique<Objects>()) {}

WaylandKeymap::~WaylandKeymap() = default;

ActiveLayout WaylandKeymap::Active() {
  queue_.Take();
  return layout_;
}

void WaylandKeymap::SetKeymap(std::uint32_t format, int fd, std::uint32_t size) {
  const UniqueFd keymap(fd);
  layout_.group = 0;
  // A keymap that cannot be read leaves the layout unknown, and the keys read
  // by their US places, rather than by a layout no longer in use.
  layout_.keys = nullptr;
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0 || size > kLargestKeymap) {
    return;
  }
  const Mapping mapping(keymap.get(), size);
  if (mapping.Mapped()) {
    layout_.keys = KeyLayout::FromText(mapping.Text());
  }
}
