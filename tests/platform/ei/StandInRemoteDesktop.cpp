#include "StandInRemoteDesktop.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>

#include <unistd.h>

namespace {

constexpr char kService[] = "org.freedesktop.portal.Desktop";
constexpr char kPath[] = "/org/freedesktop/portal/desktop";
constexpr char kInterface[] = "org.freedesktop.portal.RemoteDesktop";
constexpr int kStartMs = 30000;

QString SenderPart(const QDBusMessage& message) {
  return message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
}

QVariantMap OptionsOf(const QDBusMessage& message) {
  const QVariant last = message.arguments().value(message.arguments().size() - 1);
  return qdbus_cast<QVariantMap>(last);
}

}  // namespace

StandInRemoteDesktop::StandInRemoteDesktop(std::function<int()> eis_socket)
    : eis_socket_(std::move(eis_socket)) {}

StandInRemoteDesktop::~StandInRemoteDesktop() {
  for (const QString& name : {QStringLiteral("ei-client"), QStringLiteral("ei-portal")}) {
    QDBusConnection::disconnectFromBus(name);
  }
  if (daemon_.state() != QProcess::NotRunning) {
    // Asked first: a bus that ends so takes its socket out of /tmp.
    daemon_.terminate();
    if (!daemon_.waitForFinished(kStartMs)) {
      daemon_.kill();
      daemon_.waitForFinished(kStartMs);
    }
  }
}

bool StandInRemoteDesktop::Start(Kind kind) {
  kind_ = kind;
  daemon_.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=" VARDELIN_PRIVATE_BUS "/private-bus.conf"),
                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  if (!daemon_.waitForStarted(kStartMs)) {
    return false;
  }
  const QDeadlineTimer deadline(kStartMs);
  while (!daemon_.canReadLine() && !deadline.hasExpired() && daemon_.state() == QProcess::Running) {
    daemon_.waitForReadyRead(100);
  }
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  client_ = QDBusConnection::connectToBus(address_, QStringLiteral("ei-client"));
  portal_ = QDBusConnection::connectToBus(address_, QStringLiteral("ei-portal"));
  if (!client_.isConnected() || !portal_.isConnected()) {
    return false;
  }
  if (kind_ == Kind::Nothing) {
    return true;
  }
  return portal_.registerVirtualObject(kPath, this, QDBusConnection::SubPath) &&
         portal_.registerService(kService);
}

void StandInRemoteDesktop::Release(int code) {
  const std::vector<Held> held = std::move(held_);
  held_.clear();
  for (const Held& request : held) {
    Respond(request.request, code, request.results);
  }
}

void StandInRemoteDesktop::CloseSessions() {
  for (const QString& session : sessions_) {
    portal_.send(QDBusMessage::createSignal(session,
                                            QStringLiteral("org.freedesktop.portal.Session"),
                                            QStringLiteral("Closed"))
                 << QVariantMap());
  }
}

void StandInRemoteDesktop::Leave() {
  portal_.unregisterService(kService);
}

QString StandInRemoteDesktop::introspect(const QString&) const {
  return {};
}

bool StandInRemoteDesktop::handleMessage(const QDBusMessage& message,
                                         const QDBusConnection& connection) {
  const QString method = message.member();
  if (message.interface() == QStringLiteral("org.freedesktop.portal.Session")) {
    calls_.append(QStringLiteral("Close"));
    connection.send(message.createReply());
    return true;
  }
  if (message.interface() == QStringLiteral("org.freedesktop.DBus.Properties")) {
    if (kind_ == Kind::Interface || message.arguments().value(0).toString() != kInterface) {
      connection.send(message.createErrorReply(QDBusError::UnknownInterface, "no such interface"));
      return true;
    }
    const uint version = kind_ == Kind::Version1 ? 1 : 2;
    connection.send(message.createReply(QVariant::fromValue(QVariantMap{
        {QStringLiteral("version"), version}, {QStringLiteral("AvailableDeviceTypes"), uint{3}}})));
    return true;
  }
  if (message.interface() != kInterface || kind_ == Kind::Interface) {
    return false;
  }
  const QVariantMap options = OptionsOf(message);
  if (method == QStringLiteral("ConnectToEIS")) {
    calls_.append(method);
    if (kind_ != Kind::Portal) {
      connection.send(message.createErrorReply(QDBusError::UnknownMethod, "no ConnectToEIS"));
      return true;
    }
    const int fd = eis_socket_();
    connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fd))));
    ::close(fd);
    return true;
  }
  QString call = method;
  QVariantMap results;
  if (method == QStringLiteral("CreateSession")) {
    const QString session =
        QStringLiteral("%1/session/%2/%3")
            .arg(kPath, SenderPart(message),
                 options.value(QStringLiteral("session_handle_token")).toString());
    sessions_.append(session);
    results.insert(QStringLiteral("session_handle"), session);
  } else if (method == QStringLiteral("SelectDevices")) {
    select_options_ = options;
    if (options.contains(QStringLiteral("restore_token"))) {
      call += QStringLiteral(" restore_token=") +
              options.value(QStringLiteral("restore_token")).toString();
    }
  } else if (method == QStringLiteral("Start")) {
    results = start_results_;
  }
  calls_.append(call);
  const int code = answers_.value(method, 0);
  if (code == kHang) {
    message.setDelayedReply(true);  // and never sent
    return true;
  }
  const QString request = QStringLiteral("%1/request/%2/%3")
                              .arg(kPath, SenderPart(message),
                                   options.value(QStringLiteral("handle_token")).toString());
  connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
  if (code == kNever) {
    held_.push_back({request, results});
  } else {
    Respond(request, code, results);
  }
  return true;
}

void StandInRemoteDesktop::Respond(const QString& request, int code, const QVariantMap& results) {
  portal_.send(QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                          QStringLiteral("Response"))
               << static_cast<uint>(code) << results);
}
