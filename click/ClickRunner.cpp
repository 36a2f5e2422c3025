#include "click/ClickRunner.h"

#include "click/ClickEntry.h"

namespace {

void Click(DesktopInput& desktop, MouseButton down, MouseButton up) {
  // No pause between down and up: the target sees one quick click.
  desktop.SendButton(down);
  desktop.SendButton(up);
}

void Act(DesktopInput& desktop, ActionTag tag) {
  switch (tag) {
    case ActionTag::MoveMouse:
      break;
    case ActionTag::LeftClick:
      Click(desktop, MouseButton::LeftDown, MouseButton::LeftUp);
      break;
    case ActionTag::LeftClick2:
      Click(desktop, MouseButton::LeftDown, MouseButton::LeftUp);
      desktop.Wait(kDoubleClickGapMs);
      Click(desktop, MouseButton::LeftDown, MouseButton::LeftUp);
      break;
    case ActionTag::RightClick:
      Click(desktop, MouseButton::RightDown, MouseButton::RightUp);
      desktop.Wait(kRightClickPauseMs);
      break;
  }
}

void RunEntry(const std::string& entry, DesktopInput& desktop) {
  const ClickFields fields(entry);
  const auto y = fields.Y();
  const auto x = fields.X();
  desktop.MoveCursor({x, y});
  // An unknown tag still moved the cursor and still takes the entry's pause.
  if (const auto tag = fields.Tag()) {
    Act(desktop, *tag);
  }
  desktop.Wait(kEntryPauseMs);
}

}  // namespace

void RunTick(std::span<const std::string> entries, DesktopInput& desktop) {
  try {
    for (const auto& entry : entries) {
      RunEntry(entry, desktop);
    }
  } catch (...) {
    // An entry without its tag fails after its move, before the wait that
    // would have sent it: the error must not show before the move it follows.
    desktop.Flush();
    throw;
  }
}
