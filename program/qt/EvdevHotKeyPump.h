#pragma once

#include "desktop/chords/ChordHotKeys.h"
#include "desktop/evdev/EvdevKeyboards.h"

#include <QObject>
#include <QSocketNotifier>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

// Reads the chords a source (the kernel's keyboards) brings in, from Qt's
// loop, and hands on the id of each one registered. Nothing is read while a
// handler runs, so a key pressed during a tick is handled after it.
class EvdevHotKeyPump : public QObject {
 public:
  EvdevHotKeyPump(ChordSource& source, const ChordHotKeys& keys,
                  std::function<void(std::uint16_t)> deliver);

  // Hands on every chord waiting, then follows the keyboards that came or went.
  // Called again from a handler (a message box's loop, where the keys go on
  // working), it puts the newer keys behind those the first call has still to
  // hand on, and hands them all on in order.
  void Drain();

 private:
  void FollowSource();

  ChordSource& source_;
  const ChordHotKeys& keys_;
  std::function<void(std::uint16_t)> deliver_;
  // Ids read and not yet handed on, oldest first.
  std::deque<std::uint16_t> waiting_;
  // Owned as children of the pump.
  std::map<int, QSocketNotifier*> notifiers_;
};
