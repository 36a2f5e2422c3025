#pragma once

#include "desktop/HotKeyTable.h"

#include <cstdint>
#include <deque>
#include <functional>

// How a global key goes on to the window.
enum class HotKeyRoute {
  // After the keys pressed before it.
  InTurn,
  // In turn, once it has learnt what it needs from the desktop.
  AfterPreparing,
  // At once, past a key still being prepared.
  AtOnce,
};

// A stop must not wait while the desktop is asked where the pointer is, nor
// may a key pressed before it undo it afterwards. The hold asks only while the
// tracker runs: with the tracker held it changes nothing, and on a desktop
// whose keys are read from the keyboard every Ctrl+S typed to save a document
// arrives here too. Keys that are none of the window's (`slot` null) go in turn.
HotKeyRoute RouteOf(const HotKeySlot* slot, bool tracker_running);

// Hands global keys on to the window one after another, in the order they
// were pressed. A key that must first learn something from the desktop (the
// hold, which asks where the pointer is) holds back the keys behind it until
// it has been handed on; a key that goes at once passes them, and if some of
// them still wait it goes again behind them, so that they cannot undo it.
class HotKeyQueue {
 public:
  // `prepare` is given the key and a function to call once the key may go on.
  using Prepare = std::function<void(std::uint16_t id, std::function<void()> then)>;

  // `route` is asked when a key is pressed and again when its turn comes, as
  // the keys before it may have changed what it needs.
  HotKeyQueue(std::function<HotKeyRoute(std::uint16_t)> route, Prepare prepare,
              std::function<void(std::uint16_t)> deliver)
      : route_(std::move(route)), prepare_(std::move(prepare)), deliver_(std::move(deliver)) {}

  void Press(std::uint16_t id);

 private:
  void Pump();

  std::function<HotKeyRoute(std::uint16_t)> route_;
  Prepare prepare_;
  std::function<void(std::uint16_t)> deliver_;
  std::deque<std::uint16_t> waiting_;
  bool preparing_ = false;
};
