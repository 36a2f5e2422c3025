#pragma once

#include "desktop/DesktopInput.h"

#include <cstdint>
#include <span>
#include <string>

// The pauses of a tick, in milliseconds.
inline constexpr std::uint32_t kDoubleClickGapMs = 100;
inline constexpr std::uint32_t kRightClickPauseMs = 300;
inline constexpr std::uint32_t kEntryPauseMs = 800;

// One tick of the click timer: walks the list once, moving the cursor to each
// entry's point and doing its action there. A bad entry throws AppError and
// ends the tick at that entry; what was done before it stays done, and has
// reached the desktop (flushed) by the time the error leaves.
void RunTick(std::span<const std::string> entries, DesktopInput& desktop);
