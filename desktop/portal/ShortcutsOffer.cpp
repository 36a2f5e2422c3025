#include "desktop/portal/ShortcutsOffer.h"

#include "desktop/portal/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <utility>

namespace {

// Any portal that offers the interface has its version.
QDBusMessage VersionQuery() {
  QDBusMessage get = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << QStringLiteral("org.freedesktop.portal.GlobalShortcuts") << QStringLiteral("version");
  return get;
}

}  // namespace

void AskShortcutsOffered(QDBusConnection bus, QObject* context,
                         std::function<void(ShortcutsOffer)> told,
                         std::chrono::milliseconds timeout) {
  // A call on a bus that is not connected fails at once, and is told from the loop all the same.
  auto* watcher = new QDBusPendingCallWatcher(
      bus.asyncCall(VersionQuery(), static_cast<int>(timeout.count())), context);
  QObject::connect(
      watcher, &QDBusPendingCallWatcher::finished, context,
      [told = std::move(told)](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (!w->isError()) {
          told(ShortcutsOffer::Offered);
        } else {
          told(IsSilence(w->error()) ? ShortcutsOffer::Silent : ShortcutsOffer::Absent);
        }
      });
}

ShortcutsOfferProbe::ShortcutsOfferProbe(QDBusConnection bus,
                                         std::chrono::milliseconds answer_timeout,
                                         std::chrono::milliseconds deadline,
                                         std::function<void(ShortcutsOffer)> answered,
                                         std::function<void()> overdue)
    : bus_(std::move(bus)), answer_timeout_(answer_timeout), answered_(std::move(answered)) {
  deadline_.setSingleShot(true);
  deadline_.setInterval(deadline);
  connect(&deadline_, &QTimer::timeout, this, std::move(overdue));
}

void ShortcutsOfferProbe::Ask(bool with_deadline) {
  const std::uint64_t serial = ++serial_;
  asking_ = true;
  if (with_deadline) {
    deadline_.start();
  }
  // The window's thread never waits for the portal: the answer comes to the
  // loop, late or not.
  AskShortcutsOffered(
      bus_, this,
      [this, serial](ShortcutsOffer offer) {
        if (serial != serial_) {
          return;
        }
        asking_ = false;
        deadline_.stop();
        answered_(offer);
      },
      answer_timeout_);
}
