// A second keyboard and a second, relative mouse for the guest tests, driven
// line by line from stdin:
//   key CHORD        e.g. key F8, key ctrl+s
//   move DX DY       relative motion
//   click BUTTON     left, right or middle
// Answers "ok" (or "error: WHY") on stdout after each line, so a script can
// wait for each command. Prints "ready" once the compositor has opened both
// devices, since events written before that are lost.
//   vardelin_vinput [--compositor-pid PID] [--timeout SECONDS]
#include <linux/input-event-codes.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "CommandEvents.h"
#include "OpenedElsewhere.h"
#include "UinputDevice.h"

namespace {

struct Options {
  std::optional<pid_t> compositor;
  std::chrono::seconds timeout{60};
};

[[noreturn]] void usage() {
  std::cerr << "usage: vardelin_vinput [--compositor-pid PID] [--timeout SECONDS]\n";
  std::exit(2);
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (i + 1 >= argc) {
      usage();
    }
    const long value = std::strtol(argv[++i], nullptr, 10);
    if (value <= 0) {
      usage();
    }
    if (flag == "--compositor-pid") {
      options.compositor = static_cast<pid_t>(value);
    } else if (flag == "--timeout") {
      options.timeout = std::chrono::seconds(value);
    } else {
      usage();
    }
  }
  return options;
}

guest::DeviceShape keyboardShape() {
  guest::DeviceShape shape{"Vardelin test keyboard", 0x0001, {}, {}};
  // The whole main block: udev calls a device a keyboard only when it has
  // the first row's keys.
  for (std::uint16_t key = KEY_ESC; key <= KEY_MICMUTE; ++key) {
    shape.keys.push_back(key);
  }
  return shape;
}

guest::DeviceShape mouseShape() {
  return {
      "Vardelin test mouse", 0x0002, {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE}, {REL_X, REL_Y, REL_WHEEL}};
}

bool waitUntilOpened(const std::string& node, const Options& options) {
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  while (!guest::openedElsewhere(node, options.compositor)) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  try {
    guest::UinputDevice keyboard(keyboardShape());
    guest::UinputDevice mouse(mouseShape());
    for (const std::string& node : {keyboard.eventNode(), mouse.eventNode()}) {
      if (!waitUntilOpened(node, options)) {
        std::cerr << "vardelin_vinput: nobody opened " << node << " within "
                  << options.timeout.count() << " s\n";
        return 1;
      }
    }
    std::cerr << "vardelin_vinput: keyboard " << keyboard.eventNode() << ", mouse "
              << mouse.eventNode() << "\n";
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
      try {
        for (const guest::Event& event : guest::eventsFor(line)) {
          (event.device == guest::Device::keyboard ? keyboard : mouse)
              .write(event.type, event.code, event.value);
        }
        std::cout << "ok" << std::endl;
      } catch (const guest::CommandError& error) {
        std::cout << "error: " << error.what() << std::endl;
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "vardelin_vinput: " << error.what() << "\n";
    std::cout << "error: " << error.what() << std::endl;
    return 1;
  }
  return 0;
}
