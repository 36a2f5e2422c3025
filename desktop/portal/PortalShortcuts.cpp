#include "desktop/portal/PortalShortcuts.h"

#include "desktop/portal/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QList>

#include <utility>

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

// What the desktop bound, from the Response's list; everything asked for when
// it gives no list, as the documentation leaves open whether it must.
std::vector<std::string> BoundIds(const QVariantMap& results,
                                  const std::vector<PortalShortcut>& asked) {
  const QVariant listed = results.value(QStringLiteral("shortcuts"));
  std::vector<std::string> bound;
  if (!listed.isValid()) {
    for (const PortalShortcut& shortcut : asked) {
      bound.push_back(shortcut.id);
    }
    return bound;
  }
  for (const PortalShortcutEntry& entry : qdbus_cast<QList<PortalShortcutEntry>>(listed)) {
    bound.push_back(entry.id.toStdString());
  }
  return bound;
}

// GNOME 48 answers 2 after the user added the keys in its dialog, with the
// keys it bound listed and firing from then on: the list, not the code, says
// what the desktop did.
bool ListsBound(const QVariantMap& results) {
  return !qdbus_cast<QList<PortalShortcutEntry>>(results.value(QStringLiteral("shortcuts")))
              .isEmpty();
}

// A portal that names no handle put the session where the token says.
QString SessionHandle(const QVariantMap& results, const QString& expected) {
  const QString handle = SessionHandleOf(results);
  return handle.isEmpty() ? expected : handle;
}

}  // namespace

PortalShortcuts::PortalShortcuts(QDBusConnection bus, QString session_token,
                                 std::function<void(const std::string&)> activated,
                                 std::function<void()> lost, std::chrono::milliseconds patience)
    : bus_(std::move(bus)),
      session_token_(std::move(session_token)),
      activated_(std::move(activated)),
      lost_(std::move(lost)),
      watcher_(kPortalService, bus_, QDBusServiceWatcher::WatchForUnregistration) {
  qDBusRegisterMetaType<PortalShortcutEntry>();
  qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
  // QtDBus finds a slot's argument types by name, and knows QDBusObjectPath's
  // name only once something has used the type: before any reply came in,
  // connecting Activated would fail and no key would ever act.
  qRegisterMetaType<QDBusObjectPath>();
  patience_.setSingleShot(true);
  patience_.setInterval(patience);
  connect(&patience_, &QTimer::timeout, this, [this] { GiveUpWaiting(); });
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

void PortalShortcuts::Bind(std::vector<PortalShortcut> shortcuts,
                           std::function<void(const Report&)> done) {
  bindings_.push_back({next_serial_++, std::move(shortcuts), std::move(done)});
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
  // A newer set supersedes one whose answer is overdue: two answers must not race.
  DropOverdue();
  patience_.start();
  const std::uint64_t serial = bindings_.front().serial;
  if (session_.isEmpty()) {
    CreateSession(serial);
  } else {
    BindShortcuts(serial);
  }
}

// The first session of a run takes the lasting token, under which the desktop
// keeps the user's bindings. A session asked for again may meet an earlier
// request the desktop still makes (one given up on as overdue): each later
// one has a token of its own, so the two never claim the same path.
QString PortalShortcuts::NextSessionToken() {
  if (sessions_asked_++ == 0) {
    return session_token_;
  }
  return NewPortalToken(session_token_);
}

void PortalShortcuts::CreateSession(std::uint64_t serial) {
  const QString token = NextSessionToken();
  const QString expected =
      QStringLiteral("%1/session/%2/%3").arg(kPortalPath, PortalSenderPart(bus_), token);
  Keep(serial, new PortalRequest(
                   bus_, kGlobalShortcuts, QStringLiteral("CreateSession"), {},
                   {{QStringLiteral("session_handle_token"), token}},
                   [this, serial, expected](std::optional<uint> code, const QVariantMap& results) {
                     SessionAnswered(serial, code, SessionHandle(results, expected));
                   },
                   this));
}

void PortalShortcuts::SessionAnswered(std::uint64_t serial, std::optional<uint> code,
                                      const QString& session) {
  if (!code) {
    Settle(serial, {Outcome::NoPortal, {}});
  } else if (*code == 1) {
    Settle(serial, {Outcome::Refused, {}});
  } else if (*code != 0) {
    Settle(serial, {Outcome::Failed, {}});
  } else {
    Open(session);
    BindShortcuts(serial);
  }
}

void PortalShortcuts::BindShortcuts(std::uint64_t serial) {
  const Binding* binding = Find(serial);
  if (binding == nullptr) {
    return;
  }
  const std::vector<PortalShortcut> asked = binding->shortcuts;
  Keep(serial,
       new PortalRequest(
           bus_, kGlobalShortcuts, QStringLiteral("BindShortcuts"),
           {QVariant::fromValue(QDBusObjectPath(session_)), ShortcutList(asked), QString()}, {},
           [this, serial, asked](std::optional<uint> code, const QVariantMap& results) {
             if (!code) {
               Settle(serial, {Outcome::NoPortal, {}});
             } else if (*code == 0 || (*code == 2 && ListsBound(results))) {
               Settle(serial, {Outcome::Bound, BoundIds(results, asked)});
             } else {
               Settle(serial, {*code == 1 ? Outcome::Refused : Outcome::Failed, {}});
             }
           },
           this));
}

void PortalShortcuts::Keep(std::uint64_t serial, PortalRequest* request) {
  if (!bindings_.empty() && bindings_.front().serial == serial) {
    request_ = request;
  } else {
    overdue_request_ = request;
  }
}

PortalShortcuts::Binding* PortalShortcuts::Find(std::uint64_t serial) {
  if (!bindings_.empty() && bindings_.front().serial == serial) {
    return &bindings_.front();
  }
  if (overdue_ && overdue_->serial == serial) {
    return &*overdue_;
  }
  return nullptr;
}

void PortalShortcuts::Settle(std::uint64_t serial, const Report& report) {
  if (!bindings_.empty() && bindings_.front().serial == serial) {
    patience_.stop();
    Finish(report);
  } else if (overdue_ && overdue_->serial == serial) {
    const Binding late = std::move(*overdue_);
    overdue_.reset();
    // The request that answered deletes itself.
    overdue_request_ = nullptr;
    if (late.done) {
      late.done(report);
    }
  }
}

void PortalShortcuts::Finish(const Report& report) {
  Binding finished = std::move(bindings_.front());
  bindings_.pop_front();
  // The next call starts first, so a report that binds again only queues.
  if (!bindings_.empty()) {
    StartNext();
  }
  if (finished.done) {
    finished.done(report);
  }
}

void PortalShortcuts::GiveUpWaiting() {
  if (bindings_.empty()) {
    return;
  }
  // Still listened for, so a dialog answered late still counts; but no later
  // call waits behind it.
  DropOverdue();
  const std::function<void(const Report&)> done = bindings_.front().done;
  overdue_ = std::move(bindings_.front());
  bindings_.pop_front();
  overdue_request_ = std::exchange(request_, nullptr);
  if (!bindings_.empty()) {
    StartNext();
  }
  if (done) {
    done({Outcome::NoAnswer, {}});
  }
}

void PortalShortcuts::DropOverdue() {
  overdue_.reset();
  // Deleted without a report.
  delete overdue_request_.data();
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
  DropOverdue();
  if (request_) {
    request_->Abandon();
  }
  if (had_session && lost_) {
    lost_();
  }
}
