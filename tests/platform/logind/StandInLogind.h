#pragma once

#include "PrivateBusService.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A private bus standing in for the system bus, with the stand-in logind
// (stand-in-logind.py) on it unless told otherwise.
class StandInLogind {
 public:
  StandInLogind();

  // The stand-in's arguments (see the script); without any, no logind at all.
  testing::AssertionResult Start(const QStringList& arguments);
  QDBusConnection Bus() const { return service_.Bus(); }

  // Switches a session in or out of the front; blocks until the stand-in has
  // sent the change, without running Qt's loop.
  void SetActive(const QString& session_id, bool active, bool invalidate_only);

 private:
  PrivateBusService service_;
};
