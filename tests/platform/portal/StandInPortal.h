#pragma once

#include <QDBusConnection>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

// How long a test waits for a condition before it fails; generous for a
// loaded machine with sanitizers, never waited out when things work.
inline constexpr int kPatienceMs = 30000;

// A private session bus with the stand-in portal (stand-in-portal.py) on it.
// Both processes are ours and stop with this object.
class StandInPortal {
 public:
  enum class Kind {
    Portal,    // offers the global shortcuts
    NameOnly,  // owns the portal's name, offers no portal interface
    Nothing,   // nobody owns the name
  };

  StandInPortal() = default;
  StandInPortal(const StandInPortal&) = delete;
  StandInPortal& operator=(const StandInPortal&) = delete;
  ~StandInPortal();

  testing::AssertionResult Start(Kind kind);
  QDBusConnection Bus() const { return bus_; }
  // Where the portal puts our session for this token.
  QString SessionPath(const QString& token) const;

  // Besides the portal's codes: the call is answered, its Response held back
  // (a dialog left open); or not even the call is answered (a hung backend).
  static constexpr int kNever = -1;
  static constexpr int kHang = -2;

  // The Response code for CreateSession or BindShortcuts, or kNever or kHang.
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
  // call), "bind" (session_handle, shortcuts as [id, properties]), "close".
  QJsonObject Received();
  // The portal leaves the bus, as when it ends.
  void Leave();

 private:
  testing::AssertionResult Call(const QString& method, const QVariantList& arguments,
                                QList<QVariant>* reply = nullptr);

  QProcess daemon_;
  QProcess portal_;
  QString connection_name_;
  QDBusConnection bus_{QString()};
};
