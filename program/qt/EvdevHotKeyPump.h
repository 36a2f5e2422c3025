#pragma once

#include "desktop/chords/ChordHotKeys.h"
#include "desktop/evdev/EvdevKeyboards.h"
#include "desktop/logind/ActiveSession.h"
#include "program/KeyInbox.h"

#include <QObject>
#include <QSocketNotifier>

#include <cstdint>
#include <map>

// Reads the chords a source (the kernel's keyboards) brings in, from Qt's
// loop, and puts the id of each one registered into the inbox, which hands
// them on. Nothing is read while a handler runs, so a key pressed during a
// tick is handled after it.
//
// Every read asks the session's owner first: once another session is in
// front at the seat, what is typed belongs to whoever sits there, so the
// source is closed unread, even before the loop has heard of the switch; and
// so it is when the session left the front and came back since the last
// read, as what waits may have been typed meanwhile.
class EvdevHotKeyPump : public QObject {
 public:
  // Without a session, the program's is always the one in front.
  EvdevHotKeyPump(ChordSource& source, const ChordHotKeys& keys, KeyInbox& inbox,
                  ActiveSession* session = nullptr);

  // Reads every chord waiting into the inbox, then follows the keyboards that
  // came or went.
  void Read();

 private:
  void FollowSource();

  ChordSource& source_;
  const ChordHotKeys& keys_;
  KeyInbox& inbox_;
  ActiveSession* session_;
  std::uint64_t departures_ = 0;
  // Owned as children of the pump.
  std::map<int, QSocketNotifier*> notifiers_;
};
