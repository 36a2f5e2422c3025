#pragma once

#include "desktop/logind/ActiveSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <vector>

// Whether the program's login session is the one in front at its seat, as
// logind says on the system bus. Another user's session (or the login screen)
// can be in front while ours runs on behind it.
//
// Where logind cannot tell (no system bus, no logind, no session of ours) the
// session counts as active: the program then behaves as on a machine with one
// session, rather than never clicking at all.
//
// A tick holds the window's loop for seconds, and a switch during it must
// stop the tick's clicks: Active() takes what logind said meanwhile, which
// waits in the queue for this object, without the loop and without waiting.
class SessionWatch : public QObject, public ActiveSession {
  Q_OBJECT

 public:
  // How long any one call to logind may take before it counts as no answer.
  static constexpr int kCallTimeoutMs = 5000;

  // The session is the one named `session_id` (the session's XDG_SESSION_ID)
  // or, when that is empty or unknown, the one this process belongs to.
  // Nothing here blocks: the answers come through the event loop.
  SessionWatch(QDBusConnection system_bus, QString session_id, int timeout_ms = kCallTimeoutMs);

  // Told the first answer, then each change after it, always from the loop:
  // a change learnt from within Active() is told once the loop runs again.
  void Listen(std::function<void(bool active)> changed);

  // Active until logind has said otherwise.
  bool Active() override;
  std::uint64_t Departures() const override { return departures_; }

 private Q_SLOTS:
  void OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

 private:
  void FindByName(const QString& session_id);
  void FindByProcess();
  void Follow(const QString& session_path);
  void ReadActive();
  void Report(bool active);
  void Tell();
  // Calls asynchronously, with the timeout; `answered` gets the reply or error.
  void Call(const QDBusMessage& message, std::function<void(const QDBusMessage&)> answered);

  QDBusConnection bus_;
  std::vector<std::function<void(bool)>> listeners_;
  int timeout_ms_;
  QString session_path_;
  bool active_ = true;
  std::uint64_t departures_ = 0;
  bool reported_ = false;
  // Within Active(): what is learnt there is told later, from the loop.
  bool taking_ = false;
  QTimer tell_later_;
};
