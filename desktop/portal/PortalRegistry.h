#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

// A session bus connection for the program's own portal clients. The shared
// one is the toolkit's too, and the toolkit calls the portal on it by itself
// (its window decorations read the portal's settings): a registration after
// such a call is refused.
class PortalConnection {
 public:
  PortalConnection();
  PortalConnection(const PortalConnection&) = delete;
  PortalConnection& operator=(const PortalConnection&) = delete;
  ~PortalConnection();

  QDBusConnection Bus() const { return bus_; }

 private:
  QDBusConnection bus_;
};

// Names the program to the desktop's portal before any other portal call on
// one bus connection, and again each time the portal comes onto the bus.
//
// The portal otherwise learns who calls from the launcher's systemd scope, and
// a program started from a terminal has none: some desktops then refuse it
// outright (GNOME's global shortcuts answer "invalid app_id"). Portals that
// offer org.freedesktop.host.portal.Registry (xdg-desktop-portal 1.19 on) let
// a program name itself, but only once per connection and only before its
// first portal call there; a portal that restarts has forgotten the name.
// Where the interface is missing, the call fails or no answer comes within the
// bound, the gate opens all the same: the portal then goes by the scope.
//
// Make one per connection, before any portal client of that connection, and
// hand it to every such client, which calls on Bus() and only from here:
//
//   PortalConnection connection;
//   PortalRegistry registry(connection.Bus(), kProgramAppId);
//   registry.WhenReady(client, [client] { client->CreateSession(); });
//   // The portal came (back) after start: ask again what its absence denied.
//   registry.OnArrival(client, [client] { client->TryAgain(); });
//
// Callbacks run on the thread that owns this object, and are dropped with
// their context object.
class PortalRegistry : public QObject {
 public:
  // A cold portal can take seconds to start; a hung one must not keep every
  // portal client waiting for long.
  static constexpr std::chrono::milliseconds kDefaultBound{5000};

  // Registers at once; an empty `app_id` registers nothing and only watches.
  PortalRegistry(QDBusConnection bus, QString app_id,
                 std::chrono::milliseconds bound = kDefaultBound);

  // The connection the registration holds for.
  QDBusConnection Bus() const { return bus_; }
  // Whether portal calls may be made now.
  bool Ready() const { return ready_; }
  // Runs `then` once portal calls may be made: at once when they may now.
  void WhenReady(QObject* context, std::function<void()> then);
  // Runs `then` each time the portal came onto the bus after this object was
  // made, once the program is registered there again.
  void OnArrival(QObject* context, std::function<void()> then);

 private:
  struct Waiter {
    QPointer<QObject> context;
    std::function<void()> then;
  };

  void Register();
  void Registered(std::uint64_t serial);
  void PortalArrived();

  QDBusConnection bus_;
  QString app_id_;
  std::chrono::milliseconds bound_;
  QDBusServiceWatcher watcher_;
  bool ready_ = false;
  // The registration under way follows the portal's arrival.
  bool arrived_ = false;
  // Only the latest registration counts: an older one may have gone to a
  // portal that has left since.
  std::uint64_t serial_ = 0;
  std::vector<Waiter> waiting_;
  std::vector<Waiter> arrivals_;
};
