#include "desktop/portal/PortalShortcuts.h"

#include "desktop/portal/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QList>

namespace {

constexpr char kGlobalShortcuts[] = "org.freedesktop.portal.GlobalShortcuts";
constexpr char kSessionInterface[] = "org.freedesktop.portal.Session";

}  // namespace

// One element of BindShortcuts' a(sa{sv}).
struct PortalShortcutEntry {
  QString id;
  QVariantMap properties;
};
Q_DECLARE_METATYPE(PortalShortcutEntry)

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry) {
  argument.beginStructure();
  argument << entry.id << entry.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry) {
  argument.beginStructure();
  argument >> entry.id >> entry.properties;
  argument.endStructure();
  return argument;
}

namespace {

QVariant ShortcutList(const std::vector<PortalShortcut>& shortcuts) {
  QList<PortalShortcutEntry> entries;
  for (const PortalShortcut& shortcut : shortcuts) {
    entries.append({QString::fromStdString(shortcut.id),
                    {{QStringLiteral("description"), QString::fromStdString(shortcut.description)},
                     {QStringLiteral("preferred_trigger"),
                      QString::fromStdString(shortcut.preferred_trigger)}}});
  }
  return QVariant::fromValue(entries);
}

// The portal's documentation gives the handle as a string, its interface
// description as an object path; either may come.
QString SessionHandle(const QVariantMap& results, const QString& expected) {
  const QVariant handle = results.value(QStringLiteral("session_handle"));
  if (handle.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
    return handle.value<QDBusObjectPath>().path();
  }
  const QString text = handle.toString();
  return text.isEmpty() ? expected : text;
}

}  // namespace

PortalShortcuts::PortalShortcuts(QDBusConnection bus, QString session_token,
                                 std::function<void(const std::string&)> activated,
                                 std::function<void()> lost)
    : bus_(std::move(bus)),
      session_token_(std::move(session_token)),
      activated_(std::move(activated)),
      lost_(std::move(lost)),
      watcher_(kPortalService, bus_, QDBusServiceWatcher::WatchForUnregistration) {
  qDBusRegisterMetaType<PortalShortcutEntry>();
  qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
  connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] { OnPortalGone(); });
  bus_.connect(kPortalService, kPortalPath, kGlobalShortcuts, QStringLiteral("Activated"), this,
               SLOT(OnActivated(QDBusObjectPath, QString)));
}

PortalShortcuts::~PortalShortcuts() {
  bus_.disconnect(kPortalService, kPortalPath, kGlobalShortcuts, QStringLiteral("Activated"), this,
                  SLOT(OnActivated(QDBusObjectPath, QString)));
  if (!session_.isEmpty()) {
    // Not waited for: the portal also closes our sessions when we leave the bus.
    bus_.send(QDBusMessage::createMethodCall(kPortalService, session_, kSessionInterface, "Close"));
  }
  Forget();
}

bool PortalShortcuts::Offered(QDBusConnection bus, int timeout_ms) {
  if (!bus.isConnected()) {
    return false;
  }
  QDBusMessage get = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << QString(kGlobalShortcuts) << QStringLiteral("version");
  return bus.call(get, QDBus::Block, timeout_ms).type() == QDBusMessage::ReplyMessage;
}

void PortalShortcuts::Bind(std::vector<PortalShortcut> shortcuts,
                           std::function<void(Outcome)> done) {
  bindings_.push_back({std::move(shortcuts), std::move(done)});
  if (bindings_.size() == 1) {
    StartNext();
  }
}

void PortalShortcuts::Drain() {
  // QtDBus's own thread reads the bus and posts each signal to its receiver as
  // a meta call; these are the ones that wait.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void PortalShortcuts::OnActivated(const QDBusObjectPath& session, const QString& shortcut_id) {
  // The signal goes to every client of the portal; only our session's are ours.
  if (!session_.isEmpty() && session.path() == session_ && activated_) {
    activated_(shortcut_id.toStdString());
  }
}

void PortalShortcuts::OnSessionClosed() {
  Forget();
  if (lost_) {
    lost_();
  }
}

void PortalShortcuts::StartNext() {
  if (session_.isEmpty()) {
    CreateSession();
  } else {
    BindShortcuts();
  }
}

void PortalShortcuts::CreateSession() {
  const QString expected =
      QStringLiteral("%1/session/%2/%3").arg(kPortalPath, PortalSenderPart(bus_), session_token_);
  request_ = new PortalRequest(
      bus_, kGlobalShortcuts, QStringLiteral("CreateSession"), {},
      {{QStringLiteral("session_handle_token"), session_token_}},
      [this, expected](std::optional<uint> code, const QVariantMap& results) {
        if (!code) {
          Finish(Outcome::NoPortal);
        } else if (*code != 0) {
          Finish(Outcome::Refused);
        } else {
          Open(SessionHandle(results, expected));
          BindShortcuts();
        }
      },
      this);
}

void PortalShortcuts::BindShortcuts() {
  request_ = new PortalRequest(
      bus_, kGlobalShortcuts, QStringLiteral("BindShortcuts"),
      {QVariant::fromValue(QDBusObjectPath(session_)), ShortcutList(bindings_.front().shortcuts),
       QString()},
      {},
      [this](std::optional<uint> code, const QVariantMap&) {
        Finish(!code ? Outcome::NoPortal : *code == 0 ? Outcome::Bound : Outcome::Refused);
      },
      this);
}

void PortalShortcuts::Finish(Outcome outcome) {
  Binding finished = std::move(bindings_.front());
  bindings_.pop_front();
  // The next call starts first, so a report that binds again only queues.
  if (!bindings_.empty()) {
    StartNext();
  }
  if (finished.done) {
    finished.done(outcome);
  }
}

void PortalShortcuts::Open(const QString& session) {
  session_ = session;
  bus_.connect(kPortalService, session_, kSessionInterface, QStringLiteral("Closed"), this,
               SLOT(OnSessionClosed()));
}

void PortalShortcuts::Forget() {
  if (!session_.isEmpty()) {
    bus_.disconnect(kPortalService, session_, kSessionInterface, QStringLiteral("Closed"), this,
                    SLOT(OnSessionClosed()));
    session_.clear();
  }
}

void PortalShortcuts::OnPortalGone() {
  const bool had_session = !session_.isEmpty();
  Forget();
  if (request_) {
    request_->Abandon();
  }
  if (had_session && lost_) {
    lost_();
  }
}
