#pragma once

#include <cstdint>

// Blocks the calling thread for the given time on the monotonic clock. A
// signal that interrupts the sleep does not shorten it.
void PosixWait(std::uint32_t milliseconds);
