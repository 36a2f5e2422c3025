#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// A point on wev's surface, in whole pixels.
struct SurfacePoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const SurfacePoint&, const SurfacePoint&) = default;
};

// A click as wev printed it: where the pointer was at the release, when this
// process read the press and the release, and the compositor's time stamps
// (ms) of both. A stamp is the time the event was made, which may be long
// before the compositor hands it on (libinput keeps the kernel's time on a
// release it held back); the time read is when it was handed on, late by
// wev's and this process's turns on the CPU.
struct SeenClick {
  SurfacePoint at;
  std::chrono::steady_clock::time_point pressed;
  std::chrono::steady_clock::time_point read;
  std::uint32_t press_stamp = 0;
  std::uint32_t release_stamp = 0;
};

// What wev prints about the pointer, read from its standard output as it
// comes: where the pointer is on wev's surface and each left-button release.
// wev binds a new wl_pointer whenever the seat's devices change and then
// prints every event once per binding, so a button counts once per serial.
class WevStream {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes the descriptor; every line read is copied to `copy` when given.
  WevStream(int fd, std::FILE* copy);
  ~WevStream();
  WevStream(const WevStream&) = delete;
  WevStream& operator=(const WevStream&) = delete;

  // Reads what has arrived, and forgets the releases and moves in it, so a
  // late event of one run cannot end the next.
  void Drain();
  // Waits for a release not seen before; nothing when none came in time or
  // the press before it was not seen since the last Drain.
  std::optional<SeenClick> AwaitRelease(Clock::time_point deadline);
  // Waits for the pointer to be reported at the point; false when it was
  // not in time, and then Pointer() says where it was seen last.
  bool AwaitPointerAt(SurfacePoint point, Clock::time_point deadline);
  std::optional<SurfacePoint> Pointer() const { return pointer_; }
  // False once wev's output has ended.
  bool Open() const { return fd_ >= 0; }

 private:
  // Reads once, waiting up to the deadline; false when nothing came.
  bool ReadSome(Clock::time_point deadline);
  void Parse(std::string_view line);

  int fd_;
  std::FILE* copy_;
  std::string pending_;
  std::optional<SurfacePoint> pointer_;
  std::optional<std::uint32_t> last_release_serial_;
  std::optional<Clock::time_point> pressed_;
  std::uint32_t press_stamp_ = 0;
  bool released_ = false;
  std::optional<SeenClick> release_;
};
