#include "program/qt/WaylandKeys.h"

#include "desktop/chords/ShortcutTrigger.h"

#include <QDBusConnection>
#include <QTimer>

namespace {

// The desktop keeps the user's bindings under the program and this token.
constexpr char kSessionToken[] = "vardelin";

// What each key does, as the desktop's shortcut settings show it.
std::string DescriptionOf(const Chord& chord) {
  if (chord == Chord{0, kVirtualKeyF8}) {
    return "开始点击";
  }
  if (chord == Chord{0, kVirtualKeyF9} || chord == Chord{kModControl, kVirtualKeyA}) {
    return "停止点击";
  }
  if (chord == Chord{kModControl, kVirtualKeyS}) {
    return "保持鼠标坐标";
  }
  return ShortcutTrigger(chord);
}

}  // namespace

WaylandKeys::WaylandKeys(ChordHotKeys& keys, NoticeBoard& notices,
                         std::function<void(std::uint16_t)> deliver)
    : keys_(keys), notices_(notices), deliver_(std::move(deliver)) {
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
  if (pump_ != nullptr) {
    return;  // the keyboards read every chord; nothing to bind
  }
  if (portal_ != nullptr || PortalShortcuts::Offered(QDBusConnection::sessionBus())) {
    UsePortal();
  } else {
    UseKeyboards();
  }
}

void WaylandKeys::UsePortal() {
  if (portal_ == nullptr) {
    portal_ = std::make_unique<PortalShortcuts>(
        QDBusConnection::sessionBus(), QString::fromLatin1(kSessionToken),
        [this](const std::string& id) { Activated(id); },
        [this] { QTimer::singleShot(0, this, [this] { UseKeyboards(); }); });
  }
  std::vector<PortalShortcut> shortcuts;
  for (const auto& [id, chord] : keys_.Registered()) {
    shortcuts.push_back({ShortcutTrigger(chord), DescriptionOf(chord), ShortcutTrigger(chord)});
  }
  portal_->Bind(std::move(shortcuts), [this](PortalShortcuts::Outcome outcome) {
    if (outcome != PortalShortcuts::Outcome::Bound) {
      // Refused by the user or the desktop: the keyboards, if they can be read.
      QTimer::singleShot(0, this, [this] { UseKeyboards(); });
    }
  });
}

void WaylandKeys::UseKeyboards() {
  portal_.reset();
  if (pump_ != nullptr) {
    return;
  }
  keyboards_ = std::make_unique<EvdevKeyboards>();
  pump_ = std::make_unique<EvdevHotKeyPump>(*keyboards_, keys_, deliver_);
  if (!keyboards_->Any()) {
    // Still watched: a keyboard this user may read can come later.
    notices_.Post(kNoHotKeysNotice);
  }
}

void WaylandKeys::Activated(const std::string& shortcut_id) {
  for (const auto& [id, chord] : keys_.Registered()) {
    if (ShortcutTrigger(chord) == shortcut_id) {
      deliver_(id);
    }
  }
}

void WaylandKeys::Drain() {
  if (portal_ != nullptr) {
    portal_->Drain();
  }
  if (pump_ != nullptr) {
    pump_->Drain();
  }
}
