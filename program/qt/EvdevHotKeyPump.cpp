#include "program/qt/EvdevHotKeyPump.h"

#include <algorithm>
#include <vector>

EvdevHotKeyPump::EvdevHotKeyPump(ChordSource& source, const ChordHotKeys& keys, KeyInbox& inbox,
                                 ActiveSession* session)
    : source_(source),
      keys_(keys),
      inbox_(inbox),
      session_(session),
      departures_(session != nullptr ? session->Departures() : 0) {
  FollowSource();
}

void EvdevHotKeyPump::Read() {
  if (session_ != nullptr && (!session_->Active() || session_->Departures() != departures_)) {
    source_.Close();
  } else {
    for (const Chord& chord : source_.Read()) {
      for (const std::uint16_t id : keys_.IdsOf(chord)) {
        inbox_.Take(id);
      }
    }
  }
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
    QObject::connect(notifier, &QSocketNotifier::activated, this, [this] { Read(); });
    notifiers_.emplace(fd, notifier);
  }
}
