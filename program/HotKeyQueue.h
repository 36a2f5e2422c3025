#pragma once

#include <cstdint>
#include <deque>
#include <functional>

// Hands global keys on to the window one after another, in the order they
// were pressed. A key that must first learn something from the desktop (the
// hold, which asks where the pointer is) holds back the keys behind it until
// it has been handed on.
class HotKeyQueue {
 public:
  // `prepare` is given the key and a function to call once the key may go on.
  using Prepare = std::function<void(std::uint16_t id, std::function<void()> then)>;

  HotKeyQueue(std::function<bool(std::uint16_t)> needs_preparing, Prepare prepare,
              std::function<void(std::uint16_t)> deliver)
      : needs_preparing_(std::move(needs_preparing)),
        prepare_(std::move(prepare)),
        deliver_(std::move(deliver)) {}

  void Press(std::uint16_t id);

 private:
  void Pump();

  std::function<bool(std::uint16_t)> needs_preparing_;
  Prepare prepare_;
  std::function<void(std::uint16_t)> deliver_;
  std::deque<std::uint16_t> waiting_;
  bool preparing_ = false;
};
