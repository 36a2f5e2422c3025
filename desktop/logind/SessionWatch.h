#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// Whether the program's login session is the one in front at its seat, as
// logind says on the system bus. Another user's session (or the login screen)
// can be in front while ours runs on behind it.
//
// Where logind cannot tell (no system bus, no logind, no session of ours) the
// session counts as active: the program then behaves as on a machine with one
// session, rather than never clicking at all.
class SessionWatch : public QObject {
  Q_OBJECT

 public:
  // How long any one call to logind may take before it counts as no answer.
  static constexpr int kCallTimeoutMs = 5000;

  // The session is the one named `session_id` (the session's XDG_SESSION_ID)
  // or, when that is empty or unknown, the one this process belongs to.
  // `changed` is told the first answer, then each change after it. Nothing
  // here blocks: the answers come through the event loop.
  SessionWatch(QDBusConnection system_bus, QString session_id,
               std::function<void(bool active)> changed, int timeout_ms = kCallTimeoutMs);

  // Active until logind has said otherwise.
  bool Active() const { return active_; }

 private Q_SLOTS:
  void OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

 private:
  void FindByName(const QString& session_id);
  void FindByProcess();
  void Follow(const QString& session_path);
  void ReadActive();
  void Report(bool active);
  // Calls asynchronously, with the timeout; `answered` gets the reply or error.
  void Call(const QDBusMessage& message, std::function<void(const QDBusMessage&)> answered);

  QDBusConnection bus_;
  std::function<void(bool)> changed_;
  int timeout_ms_;
  QString session_path_;
  bool active_ = true;
  bool reported_ = false;
};
