#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// How long a test waits for a condition before it fails; generous for a
// loaded machine with sanitizers, never waited out when things work.
inline constexpr int kPatienceMs = 30000;

// A private bus standing in for the system bus, with the stand-in logind
// (stand-in-logind.py) on it unless told otherwise. Both processes are ours
// and stop with this object.
class StandInLogind {
 public:
  StandInLogind() = default;
  StandInLogind(const StandInLogind&) = delete;
  StandInLogind& operator=(const StandInLogind&) = delete;
  ~StandInLogind();

  // The stand-in's arguments (see the script); without any, no logind at all.
  testing::AssertionResult Start(const QStringList& arguments);
  QDBusConnection Bus() const { return bus_; }

  // Switches a session in or out of the front; blocks until the stand-in has
  // sent the change, without running Qt's loop.
  void SetActive(const QString& session_id, bool active, bool invalidate_only);

 private:
  QProcess daemon_;
  QProcess logind_;
  QString connection_name_;
  QDBusConnection bus_{QString()};
};
