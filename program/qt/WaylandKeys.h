#pragma once

#include "desktop/NoticeBoard.h"
#include "desktop/chords/ChordHotKeys.h"
#include "desktop/logind/ActiveSession.h"
#include "desktop/portal/KeyRoute.h"
#include "desktop/portal/PortalRegistry.h"
#include "desktop/portal/PortalShortcuts.h"
#include "desktop/portal/ShortcutsOffer.h"
#include "desktop/posix/InstanceLock.h"
#include "program/KeyInbox.h"
#include "program/qt/KeyNotices.h"
#include "program/qt/KeyboardKeys.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Where the keys of a Wayland session are looked for. The defaults are the
// user's session; tests put their own bus and folders here.
struct WaylandKeysPlaces {
  QDBusConnection bus = QDBusConnection::sessionBus();
  std::filesystem::path keyboards = "/dev/input";
  // Held by the one copy per session that reads keys; none without a runtime folder.
  std::filesystem::path lock = DefaultLock();
  std::chrono::milliseconds portal_patience = PortalShortcuts::kDefaultPatience;
  // The desktop's keyboard layout, which names the keys read from the keyboards;
  // without one they are named by their US places.
  KeyLayoutSource* layout = nullptr;
  // The gate of the bus's portal calls, shared with the program's other portal
  // clients; without one the keys make their own.
  PortalRegistry* registry = nullptr;
  // Whether the user's session is the one in front; without one, it always is.
  ActiveSession* session = nullptr;
  // How long the question whether the desktop offers the shortcuts at all may
  // go unanswered before the keyboards stand in. An answer that comes later,
  // within the portal's patience, still counts.
  std::chrono::milliseconds offer_patience = std::chrono::seconds(2);

  static std::filesystem::path DefaultLock();
};

// The global keys of a Wayland session, which keeps the keyboard from every
// program but the focused one. In this order: the desktop's global shortcuts
// service where it offers one and binds the keys; else the kernel's keyboards
// where this user may read them; else none, and the status bar says so. The
// keyboards also serve while the desktop is still asked, and never once the
// user has refused the keys there. A desktop whose portal comes onto the bus
// only later, or comes back after it left, is asked again then; not once the
// user refused. One copy per session reads keys at all.
//
// Keys from either route go into the inbox, which hands them on from the loop.
class WaylandKeys : public QObject {
 public:
  WaylandKeys(ChordHotKeys& keys, NoticeBoard& notices, KeyInbox& inbox,
              WaylandKeysPlaces places = {});
  ~WaylandKeys() override;

  // Reads the keys pressed while a handler ran into the inbox.
  void Read();

  // The user's session came to the front or left it. While it is not the
  // active one no keyboard is open: what is typed there belongs to whoever
  // sits at the seat now.
  void SessionChanged() { Follow(); }

  // Whether keys are read from the keyboards under the folder now.
  bool ReadsKeyboards() const { return keyboards_.IsOpen(); }

 private:
  void Choose();
  // Choose again once the portal calls may be made.
  void ChooseWhenReady();
  // Asks, without waiting, whether the desktop offers the shortcuts at all.
  void AskWhetherOffered();
  void Offered(ShortcutsOffer offer);
  bool SessionActive() const { return places_.session == nullptr || places_.session->Active(); }
  void AskPortal();
  void PortalArrived();
  void Answered(const PortalShortcuts::Report& report);
  // Opens or closes the keyboards and sets the notices as the route now says.
  void Follow();
  void DropPortalLater();
  void Activated(const std::string& shortcut_id);

  ChordHotKeys& keys_;
  NoticeBoard& notices_;
  KeyInbox& inbox_;
  WaylandKeysPlaces places_;
  InstanceLock lock_;
  KeyRoute route_;
  bool choosing_ = false;
  std::unique_ptr<PortalRegistry> own_registry_;
  PortalRegistry* registry_;
  bool awaiting_registry_ = false;
  ShortcutsOfferProbe offer_;
  std::unique_ptr<PortalShortcuts> portal_;
  std::set<std::string> bound_;
  KeyboardKeys keyboards_;
  KeyNotices key_notices_;
};
