#pragma once

#include "desktop/posix/UniqueFd.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class PortalRequest;
class QDBusPendingCallWatcher;

// Asks the desktop, through its RemoteDesktop portal, for a pointer to click
// with, and hands on the socket of the desktop's emulated input (EIS) once
// the user allowed it. Everything runs from Qt's loop: the desktop's dialog
// may stay open as long as the user likes, and no call waits for it.
//
// Each call to the portal must be answered within the patience, or the
// attempt counts as failed; only the wait for the user's answer to the
// dialog, once the portal has taken the Start call, has no bound. A portal
// that leaves the bus before the socket came fails the attempt too: no
// answer comes from it any more.
class RemoteDesktopPortal : public QObject {
  Q_OBJECT

 public:
  enum class Outcome {
    Connected,  // the socket came
    Refused,    // the user said no, or allowed no pointer
    Failed,     // the desktop said no for reasons of its own, or did not answer in time
    NoPortal,   // no RemoteDesktop portal, or one too old to hand out a socket
  };

  struct Events {
    // The desktop may now show its dialog (a restore token may spare it).
    std::function<void()> asking;
    // Once per Connect; the socket only when connected.
    std::function<void(Outcome, UniqueFd socket)> done;
    // The desktop gave a new restore token with its permission.
    std::function<void(const std::string& token)> token;
    // The desktop closed the session after the socket came.
    std::function<void()> closed;
  };

  static constexpr std::chrono::milliseconds kDefaultPatience{30000};

  // `restore_token` is the one kept from the last permission; empty for none.
  RemoteDesktopPortal(QDBusConnection bus, std::string restore_token, Events events,
                      std::chrono::milliseconds patience = kDefaultPatience,
                      QObject* parent = nullptr);
  // Closes the session, so the desktop stops taking our input at once.
  ~RemoteDesktopPortal() override;

  // Starts asking; the outcome goes to `done`.
  void Connect();

 private Q_SLOTS:
  void OnSessionClosed();

 private:
  void CheckVersion(QDBusPendingCallWatcher* watcher);
  void CreateSession();
  void SelectDevices();
  void Start();
  void Started(const QVariantMap& results);
  void ConnectToEis();
  void EisAnswered(QDBusPendingCallWatcher* watcher);
  // A request's Response code or, without one, the call's failure.
  bool Succeeded(std::optional<uint> code);
  PortalRequest* Request(const QString& method, QVariantList arguments, QVariantMap options,
                         std::function<void(const QVariantMap&)> next);
  void Finish(Outcome outcome, UniqueFd socket = UniqueFd());
  void CloseSession();

  QDBusConnection bus_;
  std::string restore_token_;
  Events events_;
  QDBusServiceWatcher watcher_;
  QTimer patience_;
  QPointer<PortalRequest> request_;
  QString session_;
  bool finished_ = false;
};
