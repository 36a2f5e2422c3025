#include "CommandEvents.h"

#include <linux/input-event-codes.h>

#include <charconv>
#include <string>

#include "KeyNames.h"

namespace guest {
namespace {

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> result;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r", at);
    if (start == std::string_view::npos) {
      break;
    }
    const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
    result.push_back(line.substr(start, end - start));
    at = end;
  }
  return result;
}

std::int32_t distance(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    throw CommandError("not a distance: " + std::string(text));
  }
  return value;
}

void transition(std::vector<Event>& events, Device device, std::uint16_t code, std::int32_t value) {
  events.push_back({device, EV_KEY, code, value});
  events.push_back({device, EV_SYN, SYN_REPORT, 0});
}

std::vector<Event> keyChord(std::string_view chord) {
  std::vector<std::uint16_t> codes;
  std::size_t at = 0;
  while (true) {
    const std::size_t plus = chord.find('+', at);
    const std::string_view name =
        chord.substr(at, plus == std::string_view::npos ? plus : plus - at);
    const auto code = keyCode(name);
    if (!code) {
      throw CommandError("unknown key: " + std::string(name));
    }
    codes.push_back(*code);
    if (plus == std::string_view::npos) {
      break;
    }
    at = plus + 1;
  }
  std::vector<Event> events;
  for (const std::uint16_t code : codes) {
    transition(events, Device::keyboard, code, 1);
  }
  for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
    transition(events, Device::keyboard, *code, 0);
  }
  return events;
}

std::vector<Event> move(std::string_view dx_text, std::string_view dy_text) {
  const std::int32_t dx = distance(dx_text);
  const std::int32_t dy = distance(dy_text);
  if (dx == 0 && dy == 0) {
    throw CommandError("a move of 0 0 would send nothing");
  }
  std::vector<Event> events;
  if (dx != 0) {
    events.push_back({Device::mouse, EV_REL, REL_X, dx});
  }
  if (dy != 0) {
    events.push_back({Device::mouse, EV_REL, REL_Y, dy});
  }
  events.push_back({Device::mouse, EV_SYN, SYN_REPORT, 0});
  return events;
}

std::vector<Event> click(std::string_view name) {
  const auto code = buttonCode(name);
  if (!code) {
    throw CommandError("unknown button: " + std::string(name));
  }
  std::vector<Event> events;
  transition(events, Device::mouse, *code, 1);
  transition(events, Device::mouse, *code, 0);
  return events;
}

}  // namespace

std::vector<Event> eventsFor(std::string_view line) {
  const std::vector<std::string_view> word = words(line);
  if (word.empty()) {
    throw CommandError("empty command");
  }
  if (word[0] == "key" && word.size() == 2) {
    return keyChord(word[1]);
  }
  if (word[0] == "move" && word.size() == 3) {
    return move(word[1], word[2]);
  }
  if (word[0] == "click" && word.size() == 2) {
    return click(word[1]);
  }
  throw CommandError("unknown command: " + std::string(line) +
                     " (key CHORD, move DX DY, click BUTTON)");
}

}  // namespace guest
