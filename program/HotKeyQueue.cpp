#include "program/HotKeyQueue.h"

void HotKeyQueue::Press(std::uint16_t id) {
  waiting_.push_back(id);
  Pump();
}

void HotKeyQueue::Pump() {
  while (!preparing_ && !waiting_.empty()) {
    const std::uint16_t id = waiting_.front();
    waiting_.pop_front();
    if (!needs_preparing_(id)) {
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
