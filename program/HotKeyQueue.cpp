#include "program/HotKeyQueue.h"

HotKeyRoute RouteOf(const HotKeySlot* slot, bool tracker_running) {
  if (slot == nullptr) {
    return HotKeyRoute::InTurn;
  }
  switch (slot->action) {
    case HotKeyAction::Stop:
      return HotKeyRoute::AtOnce;
    case HotKeyAction::Hold:
      return tracker_running ? HotKeyRoute::AfterPreparing : HotKeyRoute::InTurn;
    case HotKeyAction::Start:
      break;
  }
  return HotKeyRoute::InTurn;
}

void HotKeyQueue::Press(std::uint16_t id) {
  if (route_(id) == HotKeyRoute::AtOnce) {
    const bool keys_wait = !waiting_.empty();
    deliver_(id);
    if (!keys_wait) {
      return;
    }
  }
  waiting_.push_back(id);
  Pump();
}

void HotKeyQueue::Pump() {
  while (!preparing_ && !waiting_.empty()) {
    const std::uint16_t id = waiting_.front();
    waiting_.pop_front();
    if (route_(id) != HotKeyRoute::AfterPreparing) {
      deliver_(id);
      continue;
    }
    preparing_ = true;
    prepare_(id, [this, id] {
      preparing_ = false;
      deliver_(id);
      Pump();
    });
  }
}
