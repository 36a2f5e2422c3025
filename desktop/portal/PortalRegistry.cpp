#include "desktop/portal/PortalRegistry.h"

#include "desktop/portal/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

#include <utility>

namespace {

constexpr char kRegistryInterface[] = "org.freedesktop.host.portal.Registry";
constexpr char kConnectionName[] = "vardelin-portal";

}  // namespace

PortalConnection::PortalConnection()
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {}

PortalConnection::~PortalConnection() {
  QDBusConnection::disconnectFromBus(kConnectionName);
}

PortalRegistry::PortalRegistry(QDBusConnection bus, QString app_id, std::chrono::milliseconds bound)
    : bus_(std::move(bus)),
      app_id_(std::move(app_id)),
      bound_(bound),
      watcher_(kPortalService, bus_, QDBusServiceWatcher::WatchForRegistration) {
  connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { PortalArrived(); });
  Register();
}

void PortalRegistry::WhenReady(QObject* context, std::function<void()> then) {
  if (ready_) {
    then();
  } else {
    waiting_.push_back({context, std::move(then)});
  }
}

void PortalRegistry::OnArrival(QObject* context, std::function<void()> then) {
  arrivals_.push_back({context, std::move(then)});
}

void PortalRegistry::Register() {
  const std::uint64_t serial = ++serial_;
  if (app_id_.isEmpty() || !bus_.isConnected()) {
    Registered(serial);
    return;
  }
  ready_ = false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, kRegistryInterface, QStringLiteral("Register"));
  call << app_id_ << QVariantMap();
  // Whatever the answer, the gate opens: a portal without the interface or
  // one that refuses still serves, going by the launcher's scope.
  auto* watcher =
      new QDBusPendingCallWatcher(bus_.asyncCall(call, static_cast<int>(bound_.count())), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, serial](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            Registered(serial);
          });
}

void PortalRegistry::Registered(std::uint64_t serial) {
  if (serial != serial_) {
    return;
  }
  ready_ = true;
  // A callback may wait again or subscribe: work on copies.
  const std::vector<Waiter> waiting = std::exchange(waiting_, {});
  for (const Waiter& waiter : waiting) {
    if (waiter.context) {
      waiter.then();
    }
  }
  if (std::exchange(arrived_, false)) {
    std::erase_if(arrivals_, [](const Waiter& waiter) { return waiter.context.isNull(); });
    const std::vector<Waiter> arrivals = arrivals_;
    for (const Waiter& waiter : arrivals) {
      if (waiter.context) {
        waiter.then();
      }
    }
  }
}

void PortalRegistry::PortalArrived() {
  arrived_ = true;
  Register();
}
