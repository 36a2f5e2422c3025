#include "WevStream.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// The number after `key` in the line, or nothing.
std::optional<double> NumberAfter(std::string_view line, std::string_view key) {
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  // The line is a slice of a longer buffer: the number is copied out so
  // strtod stops at its end.
  const std::string rest(line.substr(at + key.size(), 32));
  char* end = nullptr;
  const double value = std::strtod(rest.c_str(), &end);
  if (end == rest.c_str()) {
    return std::nullopt;
  }
  return value;
}

// "x, y: 640.000000, 400.000000" as whole pixels.
std::optional<SurfacePoint> PointIn(std::string_view line) {
  const std::optional<double> x = NumberAfter(line, "x, y: ");
  if (!x) {
    return std::nullopt;
  }
  const std::size_t comma = line.find(", ", line.find("x, y: ") + 6);
  const std::optional<double> y =
      comma == std::string_view::npos ? std::nullopt : NumberAfter(line.substr(comma), ", ");
  if (!y) {
    return std::nullopt;
  }
  return SurfacePoint{static_cast<int>(std::lround(*x)), static_cast<int>(std::lround(*y))};
}

// wev prints the protocol's unsigned 32-bit stamp with %d: a stamp past 2^31
// ms (24 days of uptime) shows negative, and is the same stamp modulo 2^32.
std::uint32_t Stamp(double printed) {
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(printed));
}

}  // namespace

WevStream::WevStream(int fd, std::FILE* copy) : fd_(fd), copy_(copy) {}

WevStream::~WevStream() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

bool WevStream::ReadSome(Clock::time_point deadline) {
  if (fd_ < 0) {
    return false;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  pollfd descriptor{fd_, POLLIN, 0};
  const int ready = poll(&descriptor, 1, static_cast<int>(std::max<long long>(left, 0)));
  if (ready <= 0) {
    return ready < 0 && errno == EINTR;
  }
  char buffer[4096];
  const ssize_t got = read(fd_, buffer, sizeof buffer);
  if (got < 0) {
    return errno == EINTR || errno == EAGAIN;
  }
  if (got == 0) {
    close(fd_);
    fd_ = -1;
    return false;
  }
  if (copy_ != nullptr) {
    std::fwrite(buffer, 1, static_cast<std::size_t>(got), copy_);
  }
  pending_.append(buffer, static_cast<std::size_t>(got));
  std::size_t start = 0;
  for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
    Parse(std::string_view(pending_).substr(start, end - start));
  }
  pending_.erase(0, start);
  return true;
}

void WevStream::Parse(std::string_view line) {
  constexpr std::string_view kPointer = "wl_pointer] ";
  const std::size_t at = line.find(kPointer);
  if (at == std::string_view::npos) {
    return;
  }
  const std::string_view event = line.substr(at + kPointer.size());
  if (event.starts_with("enter:") || event.starts_with("motion:")) {
    if (const std::optional<SurfacePoint> point = PointIn(event)) {
      pointer_ = point;
    }
    return;
  }
  if (!event.starts_with("button:")) {
    return;
  }
  const std::optional<double> serial = NumberAfter(event, "serial: ");
  const std::optional<double> button = NumberAfter(event, "; button: ");
  const std::optional<double> state = NumberAfter(event, "state: ");
  const std::optional<double> time = NumberAfter(event, "; time: ");
  // 272 is the kernel's BTN_LEFT.
  if (!serial || !time || !button || !state || *button != 272) {
    return;
  }
  if (*state != 0) {
    if (!pressed_) {
      pressed_ = Clock::now();
      press_stamp_ = Stamp(*time);
    }
    return;
  }
  const auto number = static_cast<std::uint32_t>(*serial);
  if (last_release_serial_ == number) {
    return;
  }
  last_release_serial_ = number;
  released_ = true;
  if (pressed_ && pointer_) {
    release_ = SeenClick{*pointer_, *pressed_, Clock::now(), press_stamp_, Stamp(*time)};
  }
  pressed_.reset();
}

void WevStream::Drain() {
  while (ReadSome(Clock::now())) {
  }
  pressed_.reset();
  released_ = false;
  release_.reset();
}

std::optional<SeenClick> WevStream::AwaitRelease(Clock::time_point deadline) {
  while (!released_ && ReadSome(deadline)) {
  }
  const std::optional<SeenClick> seen = release_;
  released_ = false;
  release_.reset();
  return seen;
}

bool WevStream::AwaitPointerAt(SurfacePoint point, Clock::time_point deadline) {
  while (pointer_ != point && ReadSome(deadline)) {
  }
  return pointer_ == point;
}
