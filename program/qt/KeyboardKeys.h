#pragma once

#include "desktop/chords/ChordHotKeys.h"
#include "desktop/evdev/EvdevKeyboards.h"
#include "program/qt/EvdevHotKeyPump.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

// The registered keys read from the kernel's keyboards under a folder, named
// by the desktop's layout, while open.
class KeyboardKeys {
 public:
  KeyboardKeys(ChordHotKeys& keys, std::function<void(std::uint16_t)> deliver,
               std::filesystem::path folder, KeyLayoutSource* layout)
      : keys_(keys), deliver_(std::move(deliver)), folder_(std::move(folder)), layout_(layout) {}

  // Opens the keyboards; whether one this user may read is there. Still
  // watched when none is: such a keyboard can come later.
  bool Open();
  void Close();
  bool IsOpen() const { return keyboards_ != nullptr; }
  // Hands on the keys pressed while a handler ran.
  void Drain();

 private:
  ChordHotKeys& keys_;
  std::function<void(std::uint16_t)> deliver_;
  std::filesystem::path folder_;
  KeyLayoutSource* layout_;
  std::unique_ptr<EvdevKeyboards> keyboards_;
  std::unique_ptr<EvdevHotKeyPump> pump_;  // after the keyboards it reads: goes first
};
