#include "program/qt/EvdevHotKeyPump.h"

#include <algorithm>
#include <vector>

EvdevHotKeyPump::EvdevHotKeyPump(ChordSource& source, const ChordHotKeys& keys,
                                 std::function<void(std::uint16_t)> deliver)
    : source_(source), keys_(keys), deliver_(std::move(deliver)) {
  FollowSource();
}

void EvdevHotKeyPump::Drain() {
  // The whole read is in before any key is handed on: a handler that drains
  // again finds the older keys ahead of its own.
  for (const Chord& chord : source_.Read()) {
    for (const std::uint16_t id : keys_.IdsOf(chord)) {
      waiting_.push_back(id);
    }
  }
  FollowSource();
  while (!waiting_.empty()) {
    const std::uint16_t id = waiting_.front();
    waiting_.pop_front();
    deliver_(id);
  }
}

void EvdevHotKeyPump::FollowSource() {
  const std::vector<int> fds = source_.Fds();
  for (auto it = notifiers_.begin(); it != notifiers_.end();) {
    if (std::ranges::find(fds, it->first) != fds.end()) {
      ++it;
      continue;
    }
    // The descriptor is already closed, and this may be the notifier whose
    // signal is running: stop watching now, delete once the signal is done.
    it->second->setEnabled(false);
    it->second->deleteLater();
    it = notifiers_.erase(it);
  }
  for (const int fd : fds) {
    if (notifiers_.contains(fd)) {
      continue;
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    QObject::connect(notifier, &QSocketNotifier::activated, this, [this] { Drain(); });
    notifiers_.emplace(fd, notifier);
  }
}
