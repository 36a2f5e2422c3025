#pragma once

#include "desktop/chords/ChordHotKeys.h"
#include "desktop/evdev/EvdevKeyboards.h"
#include "desktop/logind/ActiveSession.h"
#include "program/KeyInbox.h"
#include "program/qt/EvdevHotKeyPump.h"

#include <filesystem>
#include <memory>
#include <utility>

// The registered keys read from the kernel's keyboards under a folder, named
// by the desktop's layout, while open, into the inbox.
class KeyboardKeys {
 public:
  KeyboardKeys(ChordHotKeys& keys, KeyInbox& inbox, std::filesystem::path folder,
               KeyLayoutSource* layout, ActiveSession* session)
      : keys_(keys),
        inbox_(inbox),
        folder_(std::move(folder)),
        layout_(layout),
        session_(session) {}

  // Opens the keyboards; whether one this user may read is there. Still
  // watched when none is: such a keyboard can come later.
  bool Open();
  // Not from inside a read of the keyboards: from the loop.
  void Close();
  // False too once a read found another session in front and closed them.
  bool IsOpen() const { return keyboards_ != nullptr && !keyboards_->Closed(); }
  // Reads the keys pressed while a handler ran into the inbox.
  void Read();

 private:
  ChordHotKeys& keys_;
  KeyInbox& inbox_;
  std::filesystem::path folder_;
  KeyLayoutSource* layout_;
  ActiveSession* session_;
  std::unique_ptr<EvdevKeyboards> keyboards_;
  std::unique_ptr<EvdevHotKeyPump> pump_;  // after the keyboards it reads: goes first
};
