#include "desktop/portal/RemoteDesktopPortal.h"

#include "desktop/portal/PortalRequest.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>

#include <utility>

namespace {

constexpr char kRemoteDesktop[] = "org.freedesktop.portal.RemoteDesktop";
constexpr char kSessionInterface[] = "org.freedesktop.portal.Session";
// ConnectToEIS came with version 2 of the interface.
constexpr uint kVersionWithEis = 2;
// Device types are bits: 1 keyboard, 2 pointer, 4 touchscreen.
constexpr uint kPointerDevice = 2;
// Until the user takes the permission back in the desktop's settings.
constexpr uint kPersistUntilRevoked = 2;

}  // namespace

RemoteDesktopPortal::RemoteDesktopPortal(QDBusConnection bus, std::string restore_token,
                                         Events events, std::chrono::milliseconds patience,
                                         QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      restore_token_(std::move(restore_token)),
      events_(std::move(events)),
      watcher_(kPortalService, bus_, QDBusServiceWatcher::WatchForUnregistration) {
  patience_.setSingleShot(true);
  patience_.setInterval(patience);
  connect(&patience_, &QTimer::timeout, this, [this] { Finish(Outcome::Failed); });
}

RemoteDesktopPortal::~RemoteDesktopPortal() {
  CloseSession();
}

void RemoteDesktopPortal::Connect() {
  // Also while its dialog is open, which no patience bounds.
  connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
          [this] { Finish(Outcome::Failed); });
  patience_.start();
  QDBusMessage get = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("GetAll"));
  get << QString(kRemoteDesktop);
  auto* watcher = new QDBusPendingCallWatcher(
      bus_.asyncCall(get, static_cast<int>(patience_.interval())), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this](QDBusPendingCallWatcher* w) { CheckVersion(w); });
}

void RemoteDesktopPortal::CheckVersion(QDBusPendingCallWatcher* watcher) {
  watcher->deleteLater();
  const QDBusPendingReply<QVariantMap> reply = *watcher;
  if (reply.isError()) {
    // No portal on the bus, or none with this interface, is absence; one
    // that says nothing at all is a portal in trouble.
    Finish(IsSilence(reply.error()) ? Outcome::Failed : Outcome::NoPortal);
    return;
  }
  const QVariantMap properties = reply.value();
  const QVariant types = properties.value(QStringLiteral("AvailableDeviceTypes"));
  if (properties.value(QStringLiteral("version")).toUInt() < kVersionWithEis ||
      (types.isValid() && (types.toUInt() & kPointerDevice) == 0)) {
    Finish(Outcome::NoPortal);
    return;
  }
  CreateSession();
}

PortalRequest* RemoteDesktopPortal::Request(const QString& method, QVariantList arguments,
                                            QVariantMap options,
                                            std::function<void(const QVariantMap&)> next) {
  if (finished_) {
    return nullptr;
  }
  patience_.start();
  request_ = new PortalRequest(
      bus_, kRemoteDesktop, method, std::move(arguments), std::move(options),
      [this, next = std::move(next)](std::optional<uint> code, const QVariantMap& results) {
        if (Succeeded(code)) {
          next(results);
        }
      },
      this);
  return request_;
}

bool RemoteDesktopPortal::Succeeded(std::optional<uint> code) {
  if (finished_) {
    return false;  // answered after the patience ran out
  }
  if (code == 0u) {
    return true;
  }
  Finish(code == 1u ? Outcome::Refused : Outcome::Failed);
  return false;
}

void RemoteDesktopPortal::CreateSession() {
  Request(QStringLiteral("CreateSession"), {},
          {{QStringLiteral("session_handle_token"), NewPortalToken()}},
          [this](const QVariantMap& results) {
            session_ = SessionHandleOf(results);
            if (session_.isEmpty()) {
              Finish(Outcome::Failed);
              return;
            }
            bus_.connect(kPortalService, session_, kSessionInterface, QStringLiteral("Closed"),
                         this, SLOT(OnSessionClosed()));
            SelectDevices();
          });
}

void RemoteDesktopPortal::SelectDevices() {
  QVariantMap options{{QStringLiteral("types"), kPointerDevice},
                      {QStringLiteral("persist_mode"), kPersistUntilRevoked}};
  if (!restore_token_.empty()) {
    options.insert(QStringLiteral("restore_token"), QString::fromStdString(restore_token_));
  }
  Request(QStringLiteral("SelectDevices"), {QVariant::fromValue(QDBusObjectPath(session_))},
          options, [this](const QVariantMap&) { Start(); });
}

void RemoteDesktopPortal::Start() {
  // No parent window: a Wayland surface handle needs a protocol of the
  // desktop's own that the toolkit does not hand out.
  PortalRequest* request =
      Request(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(session_)), QString()},
              {}, [this](const QVariantMap& results) { Started(results); });
  if (request == nullptr) {
    return;
  }
  request->OnAccepted([this] {
    patience_.stop();  // the user takes as long as the user likes
    if (events_.asking) {
      events_.asking();
    }
  });
}

void RemoteDesktopPortal::Started(const QVariantMap& results) {
  const QVariant devices = results.value(QStringLiteral("devices"));
  if (devices.isValid() && (devices.toUInt() & kPointerDevice) == 0) {
    Finish(Outcome::Refused);  // shared, but not the pointer
    return;
  }
  const QString token = results.value(QStringLiteral("restore_token")).toString();
  if (!token.isEmpty() && events_.token) {
    events_.token(token.toStdString());
  }
  ConnectToEis();
}

void RemoteDesktopPortal::ConnectToEis() {
  patience_.start();
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kRemoteDesktop,
                                                     QStringLiteral("ConnectToEIS"));
  call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap();
  auto* watcher = new QDBusPendingCallWatcher(
      bus_.asyncCall(call, static_cast<int>(patience_.interval())), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this](QDBusPendingCallWatcher* w) { EisAnswered(w); });
}

void RemoteDesktopPortal::EisAnswered(QDBusPendingCallWatcher* watcher) {
  watcher->deleteLater();
  if (finished_) {
    return;
  }
  const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
  if (reply.isError()) {
    Finish(reply.error().type() == QDBusError::UnknownMethod ? Outcome::NoPortal : Outcome::Failed);
    return;
  }
  // The descriptor in the reply goes with the reply: ours is a copy.
  UniqueFd socket(::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0));
  const Outcome outcome = socket ? Outcome::Connected : Outcome::Failed;
  Finish(outcome, std::move(socket));
}

void RemoteDesktopPortal::OnSessionClosed() {
  const bool connected = finished_;
  bus_.disconnect(kPortalService, session_, kSessionInterface, QStringLiteral("Closed"), this,
                  SLOT(OnSessionClosed()));
  session_.clear();
  if (!connected) {
    Finish(Outcome::Failed);
  } else if (events_.closed) {
    events_.closed();
  }
}

void RemoteDesktopPortal::Finish(Outcome outcome, UniqueFd socket) {
  if (finished_) {
    return;
  }
  finished_ = true;
  patience_.stop();
  if (request_) {
    // One given up on stops listening; one that answered is on its way out.
    request_->deleteLater();
  }
  if (outcome != Outcome::Connected) {
    CloseSession();
  }
  if (events_.done) {
    events_.done(outcome, std::move(socket));
  }
}

void RemoteDesktopPortal::CloseSession() {
  if (session_.isEmpty()) {
    return;
  }
  bus_.disconnect(kPortalService, session_, kSessionInterface, QStringLiteral("Closed"), this,
                  SLOT(OnSessionClosed()));
  // Not waited for: the portal also closes our sessions when we leave the bus.
  bus_.send(QDBusMessage::createMethodCall(kPortalService, session_, kSessionInterface,
                                           QStringLiteral("Close")));
  session_.clear();
}
