#include "desktop/logind/SessionWatch.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTimer>

#include <utility>

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kActive = QStringLiteral("Active");

QDBusMessage ManagerCall(const QString& method, const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(kLogind, kManagerPath, kManager, method);
  call.setArguments(arguments);
  return call;
}

// The session's object path from a Manager reply; empty when there is none.
QString SessionPathOf(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    return {};
  }
  return reply.arguments().first().value<QDBusObjectPath>().path();
}

}  // namespace

SessionWatch::SessionWatch(QDBusConnection system_bus, QString session_id, int timeout_ms)
    : bus_(std::move(system_bus)), timeout_ms_(timeout_ms) {
  tell_later_.setSingleShot(true);
  tell_later_.setInterval(0);
  connect(&tell_later_, &QTimer::timeout, this, [this] { Tell(); });
  if (!bus_.isConnected()) {
    // Told from the loop like every other answer, never from in here.
    QTimer::singleShot(0, this, [this] { Report(true); });
  } else if (!session_id.isEmpty()) {
    FindByName(session_id);
  } else {
    FindByProcess();
  }
}

void SessionWatch::FindByName(const QString& session_id) {
  // A name logind does not know (left over from another login, say) is no
  // reason to give up: the session of the process itself may still be found.
  Call(ManagerCall(QStringLiteral("GetSession"), {session_id}), [this](const QDBusMessage& reply) {
    const QString path = SessionPathOf(reply);
    if (path.isEmpty()) {
      FindByProcess();
    } else {
      Follow(path);
    }
  });
}

void SessionWatch::FindByProcess() {
  const auto pid = static_cast<quint32>(QCoreApplication::applicationPid());
  Call(ManagerCall(QStringLiteral("GetSessionByPID"), {pid}), [this](const QDBusMessage& reply) {
    const QString path = SessionPathOf(reply);
    if (path.isEmpty()) {
      // No logind, or no session of ours (started from a service, say): there
      // is nothing to follow and no one else's session to keep out of.
      Report(true);
    } else {
      Follow(path);
    }
  });
}

void SessionWatch::Follow(const QString& session_path) {
  session_path_ = session_path;
  // Listening comes before reading, so a change between the two is not missed;
  // logind's signals and replies reach us in the order it sent them.
  bus_.connect(kLogind, session_path_, kProperties, QStringLiteral("PropertiesChanged"), this,
               SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
  ReadActive();
}

void SessionWatch::ReadActive() {
  QDBusMessage get =
      QDBusMessage::createMethodCall(kLogind, session_path_, kProperties, QStringLiteral("Get"));
  get.setArguments({kSession, kActive});
  Call(get, [this](const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      Report(reply.arguments().first().value<QDBusVariant>().variant().toBool());
    } else {
      Report(active_);  // unanswered: what was known stands
    }
  });
}

void SessionWatch::Listen(std::function<void(bool active)> changed) {
  listeners_.push_back(std::move(changed));
}

bool SessionWatch::Active() {
  // QtDBus reads the bus on a thread of its own and queues each signal for
  // its receiver: taking this object's queue hears of a switch at once,
  // however long the window's loop is held. Replies to calls are its
  // watchers' and wait for the loop.
  if (!std::exchange(taking_, true)) {
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    taking_ = false;
  }
  return active_;
}

void SessionWatch::OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                       const QStringList& invalidated) {
  if (interface != kSession) {
    return;
  }
  if (const auto active = changed.find(kActive); active != changed.end()) {
    Report(active->toBool());
  } else if (invalidated.contains(kActive)) {
    // Said to have changed, without the new value: until it is read again,
    // nothing goes to a session that may no longer be ours.
    Report(false);
    ReadActive();
  }
}

void SessionWatch::Report(bool active) {
  if (reported_ && active == active_) {
    return;
  }
  reported_ = true;
  if (!active) {
    ++departures_;
  }
  active_ = active;
  // Listeners drop devices and close keyboards: never under the feet of the
  // write that asked.
  if (taking_) {
    tell_later_.start();
  } else {
    Tell();
  }
}

void SessionWatch::Tell() {
  tell_later_.stop();
  for (const auto& listener : listeners_) {
    listener(active_);
  }
}

void SessionWatch::Call(const QDBusMessage& message,
                        std::function<void(const QDBusMessage&)> answered) {
  // The watcher is ours: a reply that comes after this object is gone is dropped with it.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, timeout_ms_), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [answered = std::move(answered)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            answered(finished->reply());
          });
}
