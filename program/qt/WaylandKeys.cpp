#include "program/qt/WaylandKeys.h"

#include "desktop/HotKeyTable.h"
#include "desktop/ProgramAppId.h"
#include "desktop/chords/ShortcutTrigger.h"

#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace {

// The desktop keeps the user's bindings under the program and this token.
constexpr char kSessionToken[] = "vardelin";

// What each key does, as the desktop's shortcut settings show it.
std::string DescriptionOf(const Chord& chord) {
  const HotKeySlot* slot = SlotOf(chord.modifiers, chord.virtual_key);
  return slot != nullptr ? slot->description : ShortcutTrigger(chord);
}

// A key as the window's own labels write it: "F9", "Ctrl+A".
std::string KeyName(const Chord& chord) {
  std::string name = ShortcutTrigger(chord);
  for (const auto& [shouted, written] :
       {std::pair{"CTRL+", "Ctrl+"}, std::pair{"ALT+", "Alt+"}, std::pair{"SHIFT+", "Shift+"},
        std::pair{"LOGO+", "Super+"}}) {
    if (const auto at = name.find(shouted); at != std::string::npos) {
      name.replace(at, std::string(shouted).size(), written);
    }
  }
  if (!name.empty() && std::islower(static_cast<unsigned char>(name.back()))) {
    name.back() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.back())));
  }
  return name;
}

}  // namespace

std::filesystem::path WaylandKeysPlaces::DefaultLock() {
  return RuntimeFile(std::getenv("XDG_RUNTIME_DIR"), "vardelin-keys.lock");
}

WaylandKeys::WaylandKeys(ChordHotKeys& keys, NoticeBoard& notices, KeyInbox& inbox,
                         WaylandKeysPlaces places)
    : keys_(keys),
      notices_(notices),
      inbox_(inbox),
      places_(std::move(places)),
      lock_(places_.lock),
      route_(!lock_.HeldElsewhere()),
      own_registry_(places_.registry == nullptr
                        ? std::make_unique<PortalRegistry>(places_.bus, kProgramAppId)
                        : nullptr),
      registry_(places_.registry != nullptr ? places_.registry : own_registry_.get()),
      offer_(
          places_.bus, places_.portal_patience, places_.offer_patience,
          [this](ShortcutsOffer offer) { Offered(offer); },
          // A hung portal: the keyboards stand in, and the answer is still awaited.
          [this] {
            if (route_.PortalState() == KeyRoute::Portal::NotAsked) {
              route_.SetPortal(KeyRoute::Portal::Silent);
              Follow();
            }
          }),
      keyboards_(keys_, inbox_, places_.keyboards, places_.layout, places_.session),
      key_notices_(notices_) {
  registry_->OnArrival(this, [this] { PortalArrived(); });
  // The window registers its keys one by one as it is made: the choice waits
  // for the loop, and then binds the whole set at once.
  keys_.OnChange([this] {
    if (!choosing_) {
      choosing_ = true;
      QTimer::singleShot(0, this, [this] { Choose(); });
    }
  });
}

WaylandKeys::~WaylandKeys() {
  keys_.OnChange({});
}

void WaylandKeys::Choose() {
  choosing_ = false;
  switch (route_.PortalState()) {
    case KeyRoute::Portal::NotAsked:
      if (!route_.SoleReader()) {
        return;  // another copy reads the keys: this one stays quiet
      }
      if (!registry_->Ready()) {
        ChooseWhenReady();
        return;
      }
      if (!offer_.Asking()) {
        AskWhetherOffered();
      }
      break;
    case KeyRoute::Portal::Silent:
      if (offer_.Asking()) {
        break;  // still not known whether there are shortcuts to bind
      }
      [[fallthrough]];
    case KeyRoute::Portal::Pending:
    case KeyRoute::Portal::Bound:
      // The set changed: the desktop binds it again, and the route stays as
      // it is until it answers.
      AskPortal();
      break;
    case KeyRoute::Portal::Absent:
    case KeyRoute::Portal::Failed:
      break;  // the keyboards read every chord; nothing to bind
    case KeyRoute::Portal::Refused:
      break;  // the user's answer stands for this run
  }
  Follow();
}

void WaylandKeys::ChooseWhenReady() {
  if (!std::exchange(awaiting_registry_, true)) {
    registry_->WhenReady(this, [this] {
      awaiting_registry_ = false;
      Choose();
    });
  }
}

void WaylandKeys::AskWhetherOffered() {
  offer_.Ask(route_.PortalState() == KeyRoute::Portal::NotAsked);
}

void WaylandKeys::Offered(ShortcutsOffer offer) {
  // The user's refusal stands for this run; a portal already asked or
  // serving needs nothing; a copy that reads no keys asks nothing.
  const KeyRoute::Portal state = route_.PortalState();
  const bool unknown = state == KeyRoute::Portal::NotAsked || state == KeyRoute::Portal::Silent;
  const bool may_ask = route_.SoleReader() && (unknown || state == KeyRoute::Portal::Absent ||
                                               state == KeyRoute::Portal::Failed);
  switch (offer) {
    case ShortcutsOffer::Offered:
      if (!may_ask) {
        return;
      }
      route_.SetPortal(KeyRoute::Portal::Pending);
      AskPortal();
      break;
    case ShortcutsOffer::Absent:
      if (unknown) {
        route_.SetPortal(KeyRoute::Portal::Absent);
      }
      break;
    case ShortcutsOffer::Silent:
      if (state == KeyRoute::Portal::NotAsked) {
        route_.SetPortal(KeyRoute::Portal::Silent);
      }
      break;
  }
  Follow();
}

void WaylandKeys::AskPortal() {
  // The portal is coming back and does not know the program yet.
  if (!registry_->Ready()) {
    ChooseWhenReady();
    return;
  }
  if (portal_ == nullptr) {
    portal_ = std::make_unique<PortalShortcuts>(
        places_.bus, QString::fromLatin1(kSessionToken),
        [this](const std::string& id) { Activated(id); },
        [this] {
          route_.SetPortal(KeyRoute::Portal::Failed);
          DropPortalLater();
          Follow();
        },
        places_.portal_patience);
  }
  std::vector<PortalShortcut> shortcuts;
  for (const auto& [id, chord] : keys_.Registered()) {
    shortcuts.push_back({ShortcutTrigger(chord), DescriptionOf(chord), ShortcutTrigger(chord)});
  }
  if (route_.PortalState() == KeyRoute::Portal::NotAsked) {
    route_.SetPortal(KeyRoute::Portal::Pending);
  }
  portal_->Bind(std::move(shortcuts),
                [this](const PortalShortcuts::Report& report) { Answered(report); });
}

void WaylandKeys::PortalArrived() {
  const KeyRoute::Portal state = route_.PortalState();
  if (route_.SoleReader() &&
      (state == KeyRoute::Portal::Absent || state == KeyRoute::Portal::Failed ||
       state == KeyRoute::Portal::Silent)) {
    // Asked first, so a portal without the shortcuts claims no dialog meanwhile.
    AskWhetherOffered();
  }
}

void WaylandKeys::Answered(const PortalShortcuts::Report& report) {
  using Outcome = PortalShortcuts::Outcome;
  switch (report.outcome) {
    case Outcome::Bound: {
      bound_ = {report.bound.begin(), report.bound.end()};
      std::vector<std::string> unbound;
      for (const auto& [id, chord] : keys_.Registered()) {
        if (!bound_.contains(ShortcutTrigger(chord))) {
          unbound.push_back(KeyName(chord));
        }
      }
      route_.SetBound(std::move(unbound));
      break;
    }
    case Outcome::Refused:
      route_.SetPortal(KeyRoute::Portal::Refused);
      DropPortalLater();
      break;
    case Outcome::NoAnswer:
      // Kept: should the answer come after all, a binding takes over then.
      route_.SetPortal(KeyRoute::Portal::Silent);
      break;
    case Outcome::Failed:
    case Outcome::NoPortal:
      route_.SetPortal(KeyRoute::Portal::Failed);
      DropPortalLater();
      break;
  }
  Follow();
}

void WaylandKeys::Follow() {
  const bool reads = route_.ReadsKeyboards(SessionActive());
  if (reads && !keyboards_.IsOpen()) {
    route_.SetKeyboardsFound(keyboards_.Open());
  } else if (!reads) {
    keyboards_.Close();
  }
  key_notices_.Follow(route_);
}

void WaylandKeys::DropPortalLater() {
  // Not from inside its own report: it goes once control is back in the loop.
  QTimer::singleShot(0, this, [this] {
    if (route_.PortalState() == KeyRoute::Portal::Refused ||
        route_.PortalState() == KeyRoute::Portal::Failed) {
      portal_.reset();
    }
  });
}

void WaylandKeys::Activated(const std::string& shortcut_id) {
  // A key the desktop did not bind is not ours to act on, whatever it sends.
  if (!route_.PortalServes() || !bound_.contains(shortcut_id)) {
    return;
  }
  for (const auto& [id, chord] : keys_.Registered()) {
    if (ShortcutTrigger(chord) == shortcut_id) {
      inbox_.Take(id);
    }
  }
}

void WaylandKeys::Read() {
  if (portal_ != nullptr) {
    portal_->Drain();
  }
  keyboards_.Read();
}
