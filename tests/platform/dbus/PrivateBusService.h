#pragma once

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

// How long a test waits for a condition before it fails; generous for a
// loaded machine with sanitizers, never waited out when things work.
inline constexpr int kPatienceMs = 30000;

// A private bus of our own (private-bus.conf) with at most one stand-in
// service on it: a Python script that is given the bus's address and owns its
// well-known name only once it answers. A real service on this machine is never
// started on demand, so what the tests see is the stand-in or nobody. Both
// processes are ours and stop with this object.
class PrivateBusService {
 public:
  // `name` is the well-known name the stand-in at `script` comes to own.
  PrivateBusService(QString name, QString script);
  PrivateBusService(const PrivateBusService&) = delete;
  PrivateBusService& operator=(const PrivateBusService&) = delete;
  ~PrivateBusService();

  // Starts the bus, with nobody on it yet, and connects to it.
  testing::AssertionResult StartBus();
  // Starts the stand-in with these arguments after the bus's address; returns
  // once it owns its name.
  testing::AssertionResult StartService(const QStringList& arguments);
  // The stand-in leaves the bus, as when it ends.
  void StopService();

  QDBusConnection Bus() const { return bus_; }
  // The file of the bus's socket, from its address ("unix:path=FILE,guid=...").
  QString SocketPath() const;

  // Calls a method of the stand-in's own test controls
  // (org.vardelin.test.StandIn at /org/vardelin/StandIn) and waits for its
  // reply, without running Qt's loop; the reply's arguments go to `reply`.
  testing::AssertionResult Control(const QString& method, const QVariantList& arguments,
                                   QList<QVariant>* reply = nullptr);

 private:
  testing::AssertionResult AwaitName();

  QString name_;
  QString script_;
  QProcess daemon_;
  QProcess service_;
  QString address_;
  QString connection_name_;
  QDBusConnection bus_{QString()};
};
