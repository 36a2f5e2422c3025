#include "desktop/portal/PortalRequest.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

namespace {

constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";

}  // namespace

QString NewPortalToken(const QString& prefix) {
  return QStringLiteral("%1_%2").arg(prefix).arg(QRandomGenerator::system()->generate64(), 16, 16,
                                                 QLatin1Char('0'));
}

bool IsSilence(const QDBusError& error) {
  return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
         error.type() == QDBusError::TimedOut;
}

QString SessionHandleOf(const QVariantMap& results) {
  const QVariant handle = results.value(QStringLiteral("session_handle"));
  if (handle.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
    return handle.value<QDBusObjectPath>().path();
  }
  return handle.toString();
}

QString PortalSenderPart(const QDBusConnection& bus) {
  QString sender = bus.baseService();
  if (sender.startsWith(QLatin1Char(':'))) {
    sender.remove(0, 1);
  }
  return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
}

PortalRequest::PortalRequest(QDBusConnection bus, const QString& interface, const QString& method,
                             QVariantList arguments, QVariantMap options, Done done,
                             QObject* parent)
    : QObject(parent), bus_(std::move(bus)), done_(std::move(done)) {
  const QString token = NewPortalToken();
  options.insert(QStringLiteral("handle_token"), token);
  arguments.append(options);
  // The portal may answer before its reply to the call reaches us: listen on
  // the path it will use before calling.
  Listen(QStringLiteral("%1/request/%2/%3").arg(kPortalPath, PortalSenderPart(bus_), token));

  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
  call.setArguments(arguments);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *w;
    if (reply.isError()) {
      // A portal that hangs rather than fails may still send the Response:
      // how long to wait for it is the caller's choice, not the bus's.
      if (!IsSilence(reply.error())) {
        Finish(std::nullopt, {});
      }
    } else if (done_) {
      if (reply.value().path() != path_) {
        // A portal older than the token convention names the request itself.
        Listen(reply.value().path());
      }
      if (accepted_) {
        accepted_();
      }
    }
  });
}

PortalRequest::~PortalRequest() {
  Forget();
}

void PortalRequest::Abandon() {
  Finish(std::nullopt, {});
}

void PortalRequest::OnResponse(uint code, const QVariantMap& results) {
  Finish(code, results);
}

void PortalRequest::Listen(const QString& path) {
  Forget();
  path_ = path;
  bus_.connect(kPortalService, path_, kRequestInterface, QStringLiteral("Response"), this,
               SLOT(OnResponse(uint, QVariantMap)));
}

void PortalRequest::Forget() {
  if (!path_.isEmpty()) {
    bus_.disconnect(kPortalService, path_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(OnResponse(uint, QVariantMap)));
  }
}

void PortalRequest::Finish(std::optional<uint> code, const QVariantMap& results) {
  if (!done_) {
    return;
  }
  Forget();
  path_.clear();
  // The report may start the next request; this one goes once control is back in the loop.
  const Done done = std::move(done_);
  done_ = nullptr;
  deleteLater();
  done(code, results);
}
