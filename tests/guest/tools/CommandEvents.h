// What one command line of vinput writes to its devices, event by event.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace guest {

enum class Device { keyboard, mouse };

struct Event {
  Device device;
  std::uint16_t type;
  std::uint16_t code;
  std::int32_t value;
  bool operator==(const Event&) const = default;
};

// A command that cannot be carried out; what() says why, for the "error:" answer.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "key ctrl+s": the keys pressed left to right and released right to left;
// "move DX DY": one relative motion; "click left|right|middle": press and
// release. Every key or button transition and every move is its own report,
// closed by SYN_REPORT, as a real device sends them.
std::vector<Event> eventsFor(std::string_view line);

}  // namespace guest
