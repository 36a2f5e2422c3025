#include "UinputDevice.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace guest {
namespace {

std::system_error lastError(const std::string& what) {
  return std::system_error(errno, std::generic_category(), what);
}

void control(int fd, unsigned long request, unsigned long value, const char* what) {
  if (ioctl(fd, request, value) < 0) {
    throw lastError(what);
  }
}

UniqueFd openUinput() {
  const int fd = open("/dev/uinput", O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    throw lastError("open /dev/uinput");
  }
  return UniqueFd(fd);
}

}  // namespace

UinputDevice::UinputDevice(const DeviceShape& shape) : fd_(openUinput()) {
  const int fd = fd_.get();
  if (!shape.keys.empty()) {
    control(fd, UI_SET_EVBIT, EV_KEY, "UI_SET_EVBIT EV_KEY");
    for (const std::uint16_t key : shape.keys) {
      control(fd, UI_SET_KEYBIT, key, "UI_SET_KEYBIT");
    }
  }
  if (!shape.relativeAxes.empty()) {
    control(fd, UI_SET_EVBIT, EV_REL, "UI_SET_EVBIT EV_REL");
    for (const std::uint16_t axis : shape.relativeAxes) {
      control(fd, UI_SET_RELBIT, axis, "UI_SET_RELBIT");
    }
  }
  uinput_setup setup{};
  setup.id.bustype = BUS_VIRTUAL;
  setup.id.vendor = 0x1d6b;
  setup.id.product = shape.product;
  setup.id.version = 1;
  shape.name.copy(setup.name, sizeof setup.name - 1);
  if (ioctl(fd, UI_DEV_SETUP, &setup) < 0) {
    throw lastError("UI_DEV_SETUP");
  }
  if (ioctl(fd, UI_DEV_CREATE) < 0) {
    throw lastError("UI_DEV_CREATE");
  }
}

UinputDevice::~UinputDevice() {
  // A moved-from device has no fd left to destroy.
  if (fd_.get() >= 0) {
    ioctl(fd_.get(), UI_DEV_DESTROY);
  }
}

void UinputDevice::write(std::uint16_t type, std::uint16_t code, std::int32_t value) {
  input_event event{};
  event.type = type;
  event.code = code;
  event.value = value;
  if (::write(fd_.get(), &event, sizeof event) != static_cast<ssize_t>(sizeof event)) {
    throw lastError("write to /dev/uinput");
  }
}

std::string UinputDevice::eventNode() const {
  char sysname[64] = {};
  if (ioctl(fd_.get(), UI_GET_SYSNAME(sizeof sysname - 1), sysname) < 0) {
    throw lastError("UI_GET_SYSNAME");
  }
  const std::filesystem::path device =
      std::filesystem::path("/sys/devices/virtual/input") / sysname;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(device, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("event")) {
      return "/dev/input/" + name;
    }
  }
  throw std::runtime_error(device.string() + " has no event node (is the evdev module loaded?)");
}

}  // namespace guest
