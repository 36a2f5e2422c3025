#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

// Hot key ids for desktops without global atoms: one per name, in
// 0xC000..0xFFFF as string atoms are on Windows. They come from a running
// count that skips ids still in use, so a released id is not handed out again
// while the count goes round.
class HotKeyAtoms {
 public:
  std::uint16_t New(const std::string& name) {
    if (const auto found = atoms_.find(name); found != atoms_.end()) {
      return found->second;
    }
    while (InUse(next_)) {
      Advance();
    }
    const std::uint16_t id = next_;
    Advance();
    atoms_.emplace(name, id);
    return id;
  }

  void Release(std::uint16_t atom) {
    std::erase_if(atoms_, [atom](const auto& entry) { return entry.second == atom; });
  }

 private:
  bool InUse(std::uint16_t id) const {
    return std::ranges::any_of(atoms_, [id](const auto& entry) { return entry.second == id; });
  }
  void Advance() { next_ = next_ == 0xFFFF ? 0xC000 : static_cast<std::uint16_t>(next_ + 1); }

  std::map<std::string, std::uint16_t> atoms_;
  std::uint16_t next_ = 0xC000;
};
