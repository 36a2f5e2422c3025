#include "PrivateBusService.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QTest>

#include <utility>

namespace {

// Asked to end first: a bus daemon that ends so takes its socket out of /tmp,
// one that is killed leaves it there for good.
constexpr int kEndPatienceMs = 5000;

void StopProcess(QProcess& process) {
  if (process.state() == QProcess::NotRunning) {
    return;
  }
  process.terminate();
  if (!process.waitForFinished(kEndPatienceMs)) {
    process.kill();
    process.waitForFinished(kPatienceMs);
  }
}

// The stand-ins share stand_in_bus.py, which lies beside this file rather
// than beside them; importing it must leave no compiled copy in the sources.
QProcessEnvironment ServiceEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
  const QString inherited = environment.value(QStringLiteral("PYTHONPATH"));
  environment.insert(QStringLiteral("PYTHONPATH"),
                     inherited.isEmpty() ? QStringLiteral(VARDELIN_PRIVATE_BUS)
                                         : QStringLiteral(VARDELIN_PRIVATE_BUS ":") + inherited);
  return environment;
}

}  // namespace

PrivateBusService::PrivateBusService(QString name, QString script)
    : name_(std::move(name)), script_(std::move(script)) {}

PrivateBusService::~PrivateBusService() {
  if (!connection_name_.isEmpty()) {
    QDBusConnection::disconnectFromBus(connection_name_);
  }
  StopProcess(service_);
  StopProcess(daemon_);
}

QString PrivateBusService::SocketPath() const {
  for (const QString& part : address_.section(QLatin1Char(':'), 1).split(QLatin1Char(','))) {
    if (part.startsWith(QStringLiteral("path="))) {
      return part.mid(5);
    }
  }
  return {};
}

testing::AssertionResult PrivateBusService::StartBus() {
  daemon_.setProcessChannelMode(QProcess::SeparateChannels);
  daemon_.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=" VARDELIN_PRIVATE_BUS "/private-bus.conf"),
                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  if (!daemon_.waitForStarted(kPatienceMs)) {
    return testing::AssertionFailure() << "dbus-daemon did not start";
  }
  const QDeadlineTimer deadline(kPatienceMs);
  while (!daemon_.canReadLine() && !deadline.hasExpired() && daemon_.state() == QProcess::Running) {
    daemon_.waitForReadyRead(100);
  }
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  if (address_.isEmpty()) {
    return testing::AssertionFailure() << "dbus-daemon gave no address";
  }
  connection_name_ = QStringLiteral("private-bus-") + address_;
  bus_ = QDBusConnection::connectToBus(address_, connection_name_);
  if (!bus_.isConnected()) {
    return testing::AssertionFailure() << "no connection to " << address_.toStdString();
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult PrivateBusService::StartService(const QStringList& arguments) {
  service_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  service_.setProcessEnvironment(ServiceEnvironment());
  service_.start(QStringLiteral("/usr/bin/python3"), QStringList{script_, address_} + arguments);
  if (!service_.waitForStarted(kPatienceMs)) {
    return testing::AssertionFailure()
           << "the stand-in " << script_.toStdString() << " did not start";
  }
  return AwaitName();
}

testing::AssertionResult PrivateBusService::AwaitName() {
  const bool owned = QTest::qWaitFor(
      [this] {
        return service_.state() != QProcess::Running ||
               bus_.interface()->isServiceRegistered(name_).value();
      },
      kPatienceMs);
  if (!owned || service_.state() != QProcess::Running) {
    return testing::AssertionFailure() << "the stand-in " << script_.toStdString()
                                       << " did not come up as " << name_.toStdString();
  }
  return testing::AssertionSuccess();
}

void PrivateBusService::StopService() {
  StopProcess(service_);
}

testing::AssertionResult PrivateBusService::Control(const QString& method,
                                                    const QVariantList& arguments,
                                                    QList<QVariant>* reply) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(name_, QStringLiteral("/org/vardelin/StandIn"),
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
