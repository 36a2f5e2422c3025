#pragma once

#include "WevStream.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// A left click as wev printed it: where the pointer was at the release, the
// compositor's time stamps (ms) of the press and of the release, and when
// this process read the release.
struct StampedClick {
  SurfacePoint at;
  std::uint32_t pressed = 0;
  std::uint32_t released = 0;
  std::chrono::steady_clock::time_point read;
};

// What wev prints about the pointer, read from its standard output as it
// comes, keeping the time stamps the compositor put on each button event
// beside the time this process read them. The stamp is the time the event was
// made, which may be long before the compositor hands it on (libinput keeps
// the kernel's time on a release it held back); the time read is when it was
// handed on, late by wev's and this process's turns on the CPU.
// wev binds a new wl_pointer whenever the seat's devices change and then
// prints every event once per binding, so a button counts once per serial.
class WevStamps {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes the descriptor; every line read is copied to `copy` when given.
  WevStamps(int fd, std::FILE* copy);
  ~WevStamps();
  WevStamps(const WevStamps&) = delete;
  WevStamps& operator=(const WevStamps&) = delete;

  // Reads what has arrived and forgets the buttons in it, so a late event of
  // one run cannot end the next.
  void Drain();
  // Waits for a left release not seen before; nothing when none came in time
  // or its press was not seen since the last Drain.
  std::optional<StampedClick> AwaitRelease(Clock::time_point deadline);
  // Waits for the pointer to be reported at the point; false when it was not
  // in time, and then Pointer() says where it was seen last.
  bool AwaitPointerAt(SurfacePoint point, Clock::time_point deadline);
  std::optional<SurfacePoint> Pointer() const { return pointer_; }

 private:
  // Reads once, waiting up to the deadline; false when nothing came.
  bool ReadSome(Clock::time_point deadline);
  void Parse(std::string_view line);

  int fd_;
  std::FILE* copy_;
  std::string pending_;
  std::optional<SurfacePoint> pointer_;
  std::optional<std::uint32_t> last_release_serial_;
  std::optional<std::uint32_t> pressed_;
  bool released_ = false;
  std::optional<StampedClick> release_;
};
