#pragma once

#include "PrivateBusService.h"

#include <QDBusConnection>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A private bus standing in for the session bus, with the stand-in portal
// (stand-in-portal.py) on it unless told otherwise.
class StandInPortal {
 public:
  enum class Kind {
    Portal,    // offers the global shortcuts
    Registry,  // and the host registry, where a program names itself first
    NameOnly,  // owns the portal's name, offers no portal interface
    Nothing,   // nobody owns the name
  };

  StandInPortal();

  testing::AssertionResult Start(Kind kind);
  // The portal comes onto the running bus: after Start with Nothing, or after Leave.
  testing::AssertionResult Arrive(Kind kind);
  QDBusConnection Bus() const { return service_.Bus(); }
  // Where the portal puts our session for this token.
  QString SessionPath(const QString& token) const;

  // Besides the portal's codes: the call is answered, its Response held back
  // (a dialog left open); or not even the call is answered (a hung backend).
  static constexpr int kNever = -1;
  static constexpr int kHang = -2;
  // A BindShortcuts answered 2 whose results still list the keys bound.
  static constexpr int kFailedListing = -3;

  // The Response code for CreateSession or BindShortcuts, or kNever or kHang;
  // for Register and "version" (the read of the shortcuts' version), kHang or
  // an answer at once.
  void Answer(const QString& method, int code);
  // Later bindings report only these ids as bound; with `listed` false their
  // Response carries no list of what was bound.
  void BindOnly(const QStringList& ids, bool listed = true);
  // Sends every Response held back so far, with this code.
  void Release(int code);
  // Blocks until the stand-in has sent the signal, without running Qt's loop.
  void Activate(const QString& session, const QString& shortcut_id);
  void CloseSession(const QString& session);
  // What the stand-in has received: "create_session" (the options of each
  // call), "bind" (session_handle, shortcuts as [id, properties]), "close",
  // "register" ([app_id, options]), and "calls": the name of every portal
  // method called and property read, in the order they came.
  QJsonObject Received();
  // The portal leaves the bus, as when it ends.
  void Leave();

 private:
  PrivateBusService service_;
};
