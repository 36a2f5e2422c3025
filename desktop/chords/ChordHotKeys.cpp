#include "desktop/chords/ChordHotKeys.h"

#include <algorithm>

std::uint16_t ChordHotKeys::NewAtom(const std::string& name) {
  if (const auto found = atoms_.find(name); found != atoms_.end()) {
    return found->second;
  }
  // Ids live in 0xC000..0xFFFF, as string atoms do on Windows; the count skips
  // ids still in use when it comes round.
  auto in_use = [this](std::uint16_t id) {
    return std::ranges::any_of(atoms_, [id](const auto& entry) { return entry.second == id; });
  };
  auto advance = [this] {
    next_atom_ = next_atom_ == 0xFFFF ? 0xC000 : static_cast<std::uint16_t>(next_atom_ + 1);
  };
  while (in_use(next_atom_)) {
    advance();
  }
  const std::uint16_t id = next_atom_;
  advance();
  atoms_.emplace(name, id);
  return id;
}

void ChordHotKeys::ReleaseAtom(std::uint16_t atom) {
  std::erase_if(atoms_, [atom](const auto& entry) { return entry.second == atom; });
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
