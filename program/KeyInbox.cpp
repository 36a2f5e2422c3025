#include "program/KeyInbox.h"

void KeyInbox::Take(std::uint16_t id) {
  waiting_.push_back(id);
  if (posted_) {
    return;
  }
  posted_ = true;
  post_([self = std::weak_ptr<KeyInbox*>(self_)] {
    if (const auto inbox = self.lock()) {
      (*inbox)->posted_ = false;
      (*inbox)->HandOn();
    }
  });
}

void KeyInbox::HandOn() {
  while (!waiting_.empty()) {
    const std::uint16_t id = waiting_.front();
    waiting_.pop_front();
    deliver_(id);
  }
}
