#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class PortalRequest;

struct PortalShortcut {
  std::string id;
  std::string description;
  // In the desktop's shortcut notation: "F8", "CTRL+s".
  std::string preferred_trigger;
};

// Global shortcuts through the desktop portal, for desktops that keep keys
// from other programs. The desktop decides the keys in the end; the user may
// change them there.
//
// A shortcut acts once per press: the portal sends no repeats while a key is
// held, and its releases (Deactivated) are not listened to.
class PortalShortcuts : public QObject {
  Q_OBJECT

 public:
  enum class Outcome { Bound, Refused, NoPortal };

  // The desktop keys the user's bindings on the program and the session token,
  // so the token must stay the same from run to run. `lost` is told when the
  // portal leaves the bus or the desktop closes the session after a binding,
  // so the program can fall back to other keys.
  PortalShortcuts(QDBusConnection bus, QString session_token,
                  std::function<void(const std::string& shortcut_id)> activated,
                  std::function<void()> lost = {});
  // Closes the session, so the desktop releases the keys at once.
  ~PortalShortcuts() override;

  // Whether the bus offers the interface at all. Blocks for up to `timeout_ms`.
  static bool Offered(QDBusConnection bus, int timeout_ms = 2000);

  // Makes the session the first time, then binds the whole set. `done` is told
  // once per call, calls in turn; not after this object is gone.
  void Bind(std::vector<PortalShortcut> shortcuts, std::function<void(Outcome)> done);

  // Hands on the activations that came in while the thread was busy and wait
  // in Qt's queue, so they come before the next timer tick.
  void Drain();

 private Q_SLOTS:
  void OnActivated(const QDBusObjectPath& session, const QString& shortcut_id);
  void OnSessionClosed();

 private:
  struct Binding {
    std::vector<PortalShortcut> shortcuts;
    std::function<void(Outcome)> done;
  };

  void StartNext();
  void CreateSession();
  void BindShortcuts();
  void Finish(Outcome outcome);
  void Open(const QString& session);
  void Forget();
  void OnPortalGone();

  QDBusConnection bus_;
  QString session_token_;
  std::function<void(const std::string&)> activated_;
  std::function<void()> lost_;
  QDBusServiceWatcher watcher_;
  QString session_;
  std::deque<Binding> bindings_;
  QPointer<PortalRequest> request_;
};
