#pragma once

#include <cstdint>

// Milliseconds that pass only when told to. The recording desktop and the
// headless window share one, so a wait inside a handler moves both.
class VirtualClock {
 public:
  std::uint64_t Now() const { return now_ms_; }
  void Advance(std::uint64_t milliseconds) { now_ms_ += milliseconds; }

 private:
  std::uint64_t now_ms_ = 0;
};
