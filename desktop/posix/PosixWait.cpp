#include "desktop/posix/PosixWait.h"

#include <cerrno>
#include <ctime>

void PosixWait(std::uint32_t milliseconds) {
  // A deadline already passed would still sleep for the timer's slack (50 us
  // for an ordinary thread).
  if (milliseconds == 0) {
    return;
  }
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000L;
  if (deadline.tv_nsec >= 1'000'000'000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1'000'000'000L;
  }
  // An absolute deadline, so resuming after a signal does not add up drift.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}
