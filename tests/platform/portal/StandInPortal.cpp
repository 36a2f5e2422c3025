#include "StandInPortal.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QTest>

namespace {

constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";

void StopProcess(QProcess& process) {
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(kPatienceMs);
  }
}

}  // namespace

StandInPortal::~StandInPortal() {
  if (!connection_name_.isEmpty()) {
    QDBusConnection::disconnectFromBus(connection_name_);
  }
  StopProcess(portal_);
  StopProcess(daemon_);
}

testing::AssertionResult StandInPortal::Start(Kind kind) {
  // Our own bus configuration: no service directories, so no real portal is
  // started on demand on a machine that has one.
  daemon_.setProcessChannelMode(QProcess::SeparateChannels);
  daemon_.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=" VARDELIN_PORTAL_TESTS "/private-bus.conf"),
                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  if (!daemon_.waitForStarted(kPatienceMs)) {
    return testing::AssertionFailure() << "dbus-daemon did not start";
  }
  const QDeadlineTimer deadline(kPatienceMs);
  while (!daemon_.canReadLine() && !deadline.hasExpired() && daemon_.state() == QProcess::Running) {
    daemon_.waitForReadyRead(100);
  }
  const QString address = QString::fromUtf8(daemon_.readLine()).trimmed();
  if (address.isEmpty()) {
    return testing::AssertionFailure() << "dbus-daemon gave no address";
  }
  connection_name_ = QStringLiteral("portal-test-") + address;
  bus_ = QDBusConnection::connectToBus(address, connection_name_);
  if (!bus_.isConnected()) {
    return testing::AssertionFailure() << "no connection to " << address.toStdString();
  }
  if (kind == Kind::Nothing) {
    return testing::AssertionSuccess();
  }

  QStringList arguments{QStringLiteral(VARDELIN_PORTAL_TESTS "/stand-in-portal.py"), address};
  if (kind == Kind::NameOnly) {
    arguments << QStringLiteral("--name-only");
  }
  portal_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  portal_.start(QStringLiteral("/usr/bin/python3"), arguments);
  if (!portal_.waitForStarted(kPatienceMs)) {
    return testing::AssertionFailure() << "the stand-in portal did not start";
  }
  const bool owned = QTest::qWaitFor(
      [this] {
        return portal_.state() != QProcess::Running ||
               bus_.interface()->isServiceRegistered(kPortalName).value();
      },
      kPatienceMs);
  if (!owned || portal_.state() != QProcess::Running) {
    return testing::AssertionFailure() << "the stand-in portal did not come up";
  }
  return testing::AssertionSuccess();
}

QString StandInPortal::SessionPath(const QString& token) const {
  return QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
      .arg(bus_.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_')), token);
}

void StandInPortal::Answer(const QString& method, int code) {
  EXPECT_TRUE(Call(QStringLiteral("Answer"), {method, code}));
}

void StandInPortal::BindOnly(const QStringList& ids, bool listed) {
  EXPECT_TRUE(Call(QStringLiteral("BindOnly"), {listed, ids}));
}

void StandInPortal::Release(int code) {
  EXPECT_TRUE(Call(QStringLiteral("Release"), {code}));
}

void StandInPortal::Activate(const QString& session, const QString& shortcut_id) {
  EXPECT_TRUE(Call(QStringLiteral("Activate"),
                   {QVariant::fromValue(QDBusObjectPath(session)), shortcut_id}));
}

void StandInPortal::CloseSession(const QString& session) {
  EXPECT_TRUE(
      Call(QStringLiteral("CloseSession"), {QVariant::fromValue(QDBusObjectPath(session))}));
}

QJsonObject StandInPortal::Received() {
  QList<QVariant> reply;
  EXPECT_TRUE(Call(QStringLiteral("Received"), {}, &reply));
  return reply.isEmpty() ? QJsonObject()
                         : QJsonDocument::fromJson(reply.first().toString().toUtf8()).object();
}

void StandInPortal::Leave() {
  StopProcess(portal_);
}

testing::AssertionResult StandInPortal::Call(const QString& method, const QVariantList& arguments,
                                             QList<QVariant>* reply) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalName, QStringLiteral("/org/vardelin/StandIn"),
                                     QStringLiteral("org.vardelin.test.StandIn"), method);
  call.setArguments(arguments);
  // On the client's own connection: a signal the stand-in sends before its
  // reply is then in Qt's queue when this returns.
  const QDBusMessage answer = bus_.call(call, QDBus::Block, kPatienceMs);
  if (answer.type() != QDBusMessage::ReplyMessage) {
    return testing::AssertionFailure()
           << method.toStdString() << ": " << answer.errorMessage().toStdString();
  }
  if (reply) {
    *reply = answer.arguments();
  }
  return testing::AssertionSuccess();
}
