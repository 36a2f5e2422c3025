#pragma once

#include <cstdint>
#include <string>

// Global hot keys for the main window: ids are global atoms, keys are
// registered to the window so that modal loops still deliver them.
class HotKeys {
 public:
  virtual ~HotKeys() = default;
  // The atom named by the text; 0 when none could be made.
  virtual std::uint16_t NewAtom(const std::string& name) = 0;
  virtual void ReleaseAtom(std::uint16_t atom) = 0;
  // False when the system refuses, for instance because another program holds the keys.
  virtual bool Register(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtual_key) = 0;
  virtual void Unregister(std::uint16_t id) = 0;
};

inline constexpr std::uint32_t kModControl = 0x0002;
// F1..F24 are numbered in order from here.
inline constexpr std::uint32_t kVirtualKeyF1 = 0x70;
inline constexpr std::uint32_t kVirtualKeyF8 = 0x77;
inline constexpr std::uint32_t kVirtualKeyF9 = 0x78;
inline constexpr std::uint32_t kVirtualKeyS = 0x53;
inline constexpr std::uint32_t kVirtualKeyA = 0x41;
