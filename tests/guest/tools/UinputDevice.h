// One virtual input device made through /dev/uinput, removed with the object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../../../desktop/posix/UniqueFd.h"

namespace guest {

struct DeviceShape {
  std::string name;
  std::uint16_t product;
  std::vector<std::uint16_t> keys;  // key and button codes
  std::vector<std::uint16_t> relativeAxes;
};

class UinputDevice {
 public:
  // Throws std::system_error when /dev/uinput refuses (missing, no permission).
  explicit UinputDevice(const DeviceShape& shape);
  ~UinputDevice();
  UinputDevice(UinputDevice&&) noexcept = default;
  UinputDevice& operator=(UinputDevice&&) = delete;
  UinputDevice(const UinputDevice&) = delete;
  UinputDevice& operator=(const UinputDevice&) = delete;

  void write(std::uint16_t type, std::uint16_t code, std::int32_t value);
  // The /dev/input/eventN node evdev made for the device.
  std::string eventNode() const;

 private:
  UniqueFd fd_;
};

}  // namespace guest
