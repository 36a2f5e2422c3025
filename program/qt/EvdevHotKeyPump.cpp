#include "program/qt/EvdevHotKeyPump.h"

#include <algorithm>
#include <vector>

EvdevHotKeyPump::EvdevHotKeyPump(ChordSource& source, const ChordHotKeys& keys,
                                 std::function<void(std::uint16_t)> deliver)
    : source_(source), keys_(keys), deliver_(std::move(deliver)) {
  FollowSource();
}

void EvdevHotKeyPump::Drain() {
  source_.Read([this](const Chord& chord) {
    for (const std::uint16_t id : keys_.IdsOf(chord)) {
      deliver_(id);
    }
  });
  FollowSource();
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
