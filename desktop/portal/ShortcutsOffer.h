#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>

// Whether the desktop offers global shortcuts at all.
enum class ShortcutsOffer {
  Offered,  // the portal answered, with the interface's version
  Absent,   // no portal, or none with the interface
  Silent,   // nothing came within the time given
};

// Asks the bus without blocking: `told` learns it from the loop, unless
// `context` is gone by then.
void AskShortcutsOffered(QDBusConnection bus, QObject* context,
                         std::function<void(ShortcutsOffer)> told,
                         std::chrono::milliseconds timeout);

// The question asked again as the portal comes and goes. Only the latest
// question's answer counts. A question asked with a deadline has `overdue`
// told when the deadline passes first; its answer is still awaited.
class ShortcutsOfferProbe : public QObject {
 public:
  ShortcutsOfferProbe(QDBusConnection bus, std::chrono::milliseconds answer_timeout,
                      std::chrono::milliseconds deadline,
                      std::function<void(ShortcutsOffer)> answered, std::function<void()> overdue);

  void Ask(bool with_deadline);
  bool Asking() const { return asking_; }

 private:
  QDBusConnection bus_;
  std::chrono::milliseconds answer_timeout_;
  std::function<void(ShortcutsOffer)> answered_;
  std::uint64_t serial_ = 0;
  bool asking_ = false;
  QTimer deadline_;
};
