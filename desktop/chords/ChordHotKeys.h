#pragma once

#include "desktop/HotKeyAtoms.h"
#include "desktop/HotKeys.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The modifiers a chord can carry besides kModControl, with the values Windows
// gives them, so a chord reads the same on every port.
inline constexpr std::uint32_t kModAlt = 0x0001;
inline constexpr std::uint32_t kModShift = 0x0004;
inline constexpr std::uint32_t kModSuper = 0x0008;
inline constexpr std::uint32_t kChordModifiers = kModAlt | kModControl | kModShift | kModSuper;

// A key pressed with exactly these modifiers held; the key is a Windows
// virtual key code.
struct Chord {
  std::uint32_t modifiers = 0;
  std::uint32_t virtual_key = 0;
  friend auto operator<=>(const Chord&, const Chord&) = default;
};

// Global keys on a desktop where the program reads the keys itself (from the
// kernel's keyboards, or a desktop service that reports them): nothing can
// refuse a key here, so this only keeps which chord each id stands for. Ids
// stand in for the atoms of Windows.
class ChordHotKeys : public HotKeys {
 public:
  std::uint16_t NewAtom(const std::string& name) override;
  void ReleaseAtom(std::uint16_t atom) override;
  // Always true; registering an id again replaces its chord.
  bool Register(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtual_key) override;
  void Unregister(std::uint16_t id) override;

  // The ids a chord stands for, lowest first; none when it is not ours.
  std::vector<std::uint16_t> IdsOf(const Chord& chord) const;
  // Every registered id with its chord, for a source that must bind them all.
  const std::map<std::uint16_t, Chord>& Registered() const { return chords_; }
  // Called after each change of the registered set.
  void OnChange(std::function<void()> changed) { changed_ = std::move(changed); }

 private:
  void Changed() const;

  HotKeyAtoms atoms_;
  std::map<std::uint16_t, Chord> chords_;
  std::function<void()> changed_;
};
