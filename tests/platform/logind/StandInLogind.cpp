#include "StandInLogind.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QTest>

namespace {

constexpr char kLogindName[] = "org.freedesktop.login1";

void StopProcess(QProcess& process) {
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(kPatienceMs);
  }
}

}  // namespace

StandInLogind::~StandInLogind() {
  if (!connection_name_.isEmpty()) {
    QDBusConnection::disconnectFromBus(connection_name_);
  }
  StopProcess(logind_);
  StopProcess(daemon_);
}

testing::AssertionResult StandInLogind::Start(const QStringList& arguments) {
  daemon_.setProcessChannelMode(QProcess::SeparateChannels);
  daemon_.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=" VARDELIN_LOGIND_TESTS "/private-bus.conf"),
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
  connection_name_ = QStringLiteral("logind-test-") + address;
  bus_ = QDBusConnection::connectToBus(address, connection_name_);
  if (!bus_.isConnected()) {
    return testing::AssertionFailure() << "no connection to " << address.toStdString();
  }
  if (arguments.isEmpty()) {
    return testing::AssertionSuccess();
  }

  logind_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  logind_.start(QStringLiteral("/usr/bin/python3"),
                QStringList{QStringLiteral(VARDELIN_LOGIND_TESTS "/stand-in-logind.py"), address} +
                    arguments);
  if (!logind_.waitForStarted(kPatienceMs)) {
    return testing::AssertionFailure() << "the stand-in logind did not start";
  }
  const bool owned = QTest::qWaitFor(
      [this] {
        return logind_.state() != QProcess::Running ||
               bus_.interface()->isServiceRegistered(kLogindName).value();
      },
      kPatienceMs);
  if (!owned || logind_.state() != QProcess::Running) {
    return testing::AssertionFailure() << "the stand-in logind did not come up";
  }
  return testing::AssertionSuccess();
}

void StandInLogind::SetActive(const QString& session_id, bool active, bool invalidate_only) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      kLogindName, QStringLiteral("/org/vardelin/StandIn"),
      QStringLiteral("org.vardelin.test.StandIn"), QStringLiteral("SetActive"));
  call.setArguments({session_id, active, invalidate_only});
  const QDBusMessage answer = bus_.call(call, QDBus::Block, kPatienceMs);
  EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
}
