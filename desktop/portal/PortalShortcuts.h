#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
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
  enum class Outcome {
    Bound,     // the desktop took the keys `bound` names
    Refused,   // the user said no in the desktop's dialog
    Failed,    // the desktop said no for reasons of its own
    NoAnswer,  // nothing came within the patience
    NoPortal,  // the call itself failed: no portal there, or no such method
  };
  struct Report {
    Outcome outcome;
    // The ids the desktop bound, as it listed them; every id asked for when
    // it lists none. Empty unless bound.
    std::vector<std::string> bound;
  };

  // How long a request may take before it counts as not answered: a dialog
  // the user leaves open, or a hung desktop service.
  static constexpr std::chrono::milliseconds kDefaultPatience{30000};

  // The desktop keys the user's bindings on the program and the session token,
  // so the first session of a run takes the same token from run to run; a
  // session asked for again takes one of its own. `lost` is told when the
  // portal leaves the bus or the desktop closes the session after a binding,
  // so the program can fall back to other keys.
  PortalShortcuts(QDBusConnection bus, QString session_token,
                  std::function<void(const std::string& shortcut_id)> activated,
                  std::function<void()> lost = {},
                  std::chrono::milliseconds patience = kDefaultPatience);
  // Closes the session, so the desktop releases the keys at once.
  ~PortalShortcuts() override;

  // Makes the session the first time, then binds the whole set. `done` is told
  // once per call, calls in turn; not after this object is gone. A call not
  // answered within the patience is told NoAnswer and the next call starts;
  // should its answer still come, it is told that too, unless a later call
  // has started by then.
  void Bind(std::vector<PortalShortcut> shortcuts, std::function<void(const Report&)> done);

  // Hands on the activations that came in while the thread was busy and wait
  // in Qt's queue, so they come before the next timer tick.
  void Drain();

 private Q_SLOTS:
  void OnActivated(const QDBusObjectPath& session, const QString& shortcut_id);
  void OnSessionClosed();

 private:
  struct Binding {
    std::uint64_t serial;
    std::vector<PortalShortcut> shortcuts;
    std::function<void(const Report&)> done;
  };

  void StartNext();
  QString NextSessionToken();
  void CreateSession(std::uint64_t serial);
  void BindShortcuts(std::uint64_t serial);
  void SessionAnswered(std::uint64_t serial, std::optional<uint> code, const QString& session);
  // Where the request of this binding is kept: the current one's, or the overdue one's.
  void Keep(std::uint64_t serial, PortalRequest* request);
  Binding* Find(std::uint64_t serial);
  void Settle(std::uint64_t serial, const Report& report);
  void Finish(const Report& report);
  void GiveUpWaiting();
  void DropOverdue();
  void Open(const QString& session);
  void Forget();
  void OnPortalGone();

  QDBusConnection bus_;
  QString session_token_;
  std::function<void(const std::string&)> activated_;
  std::function<void()> lost_;
  QDBusServiceWatcher watcher_;
  QString session_;
  // The front one is under way; the rest wait their turn.
  std::deque<Binding> bindings_;
  QPointer<PortalRequest> request_;
  QTimer patience_;
  // The binding told NoAnswer whose answer is still listened for.
  std::optional<Binding> overdue_;
  QPointer<PortalRequest> overdue_request_;
  std::uint64_t next_serial_ = 0;
  int sessions_asked_ = 0;
};
