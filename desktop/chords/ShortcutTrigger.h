#pragma once

#include "desktop/chords/ChordHotKeys.h"

#include <string>

// A chord in the desktop's shortcut notation, as the global shortcuts portal
// takes preferred triggers: "F8", "CTRL+s".
std::string ShortcutTrigger(const Chord& chord);
