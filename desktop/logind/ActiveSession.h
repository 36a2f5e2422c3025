#pragma once

#include <cstdint>

// Whether the program's login session is the one in front at its seat. One
// owner knows it (the session watch); whatever writes input or reads keys
// asks it, right before doing so, instead of keeping a copy of its own.
class ActiveSession {
 public:
  virtual ~ActiveSession() = default;

  // As last heard from the system, taken without waiting: cheap enough to be
  // asked before every write.
  virtual bool Active() = 0;

  // How many times the session was seen to leave the front, as of the last
  // Active(). A session away and back again between two looks is in front at
  // both, and only this tells that someone else sat at the seat meanwhile.
  virtual std::uint64_t Departures() const { return 0; }
};
