#pragma once

#include "desktop/HotKeys.h"

#include <cstdint>

// What the window's global keys do.
enum class HotKeyAction { Start, Stop, Hold };

// One global key. Its id is an atom named by its slot number.
struct HotKeySlot {
  const char* atom_name;
  std::uint32_t modifiers;
  std::uint32_t virtual_key;
  HotKeyAction action;
  // What the key does, as a desktop's shortcut settings show it.
  const char* description;
};

// The one list of the window's global keys, in the order they are registered.
inline constexpr HotKeySlot kHotKeySlots[] = {
    {"1", 0, kVirtualKeyF8, HotKeyAction::Start, "开始点击"},
    {"2", 0, kVirtualKeyF9, HotKeyAction::Stop, "停止点击"},
    {"11", kModControl, kVirtualKeyS, HotKeyAction::Hold, "保持鼠标坐标"},
    {"12", kModControl, kVirtualKeyA, HotKeyAction::Stop, "停止点击"},
};

// The slot of a key with exactly these modifiers, or nullptr when it is none of ours.
constexpr const HotKeySlot* SlotOf(std::uint32_t modifiers, std::uint32_t virtual_key) {
  for (const HotKeySlot& slot : kHotKeySlots) {
    if (slot.modifiers == modifiers && slot.virtual_key == virtual_key) {
      return &slot;
    }
  }
  return nullptr;
}
