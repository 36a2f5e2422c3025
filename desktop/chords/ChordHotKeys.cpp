#include "desktop/chords/ChordHotKeys.h"

#include <algorithm>

std::uint16_t ChordHotKeys::NewAtom(const std::string& name) {
  return atoms_.New(name);
}

void ChordHotKeys::ReleaseAtom(std::uint16_t atom) {
  atoms_.Release(atom);
}

bool ChordHotKeys::Register(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtual_key) {
  // Flags beyond the modifiers (Windows' no-repeat) say nothing about which
  // keys are held, and would keep the chord from ever matching.
  chords_[id] = Chord{modifiers & kChordModifiers, virtual_key};
  Changed();
  return true;
}

void ChordHotKeys::Unregister(std::uint16_t id) {
  if (chords_.erase(id) != 0) {
    Changed();
  }
}

std::vector<std::uint16_t> ChordHotKeys::IdsOf(const Chord& chord) const {
  std::vector<std::uint16_t> ids;
  for (const auto& [id, registered] : chords_) {
    if (registered == chord) {
      ids.push_back(id);
    }
  }
  return ids;
}

void ChordHotKeys::Changed() const {
  if (changed_) {
    changed_();
  }
}
