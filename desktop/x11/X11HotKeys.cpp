#include "desktop/x11/X11HotKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>

namespace {

// Traps the X errors of a few requests instead of letting the default handler
// end the process: a grab another client holds answers BadAccess.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    failed_ = false;
    previous_ = XSetErrorHandler(&ErrorTrap::OnError);
  }
  ~ErrorTrap() { XSetErrorHandler(previous_); }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // True when any request since the trap was set failed.
  bool Failed() {
    XSync(display_, False);
    return failed_;
  }

 private:
  static int OnError(Display*, XErrorEvent*) {
    failed_ = true;
    return 0;
  }

  Display* display_;
  int (*previous_)(Display*, XErrorEvent*) = nullptr;
  static inline bool failed_ = false;
};

// The keysym of a Windows virtual key: letters by their small keysym, as X
// names the key that types them; digits; F1 to F24.
KeySym KeySymOf(std::uint32_t virtual_key) {
  if (virtual_key >= 'A' && virtual_key <= 'Z') {
    return XK_a + (virtual_key - 'A');
  }
  if (virtual_key >= '0' && virtual_key <= '9') {
    return XK_0 + (virtual_key - '0');
  }
  if (virtual_key >= 0x70 && virtual_key <= 0x87) {
    return XK_F1 + (virtual_key - 0x70);
  }
  return NoSymbol;
}

// The lock states a key is grabbed in: none, Caps Lock, Num Lock, both.
std::array<unsigned int, 4> LockVariants(unsigned int num_lock) {
  constexpr unsigned int kCapsLock = LockMask;
  return {0u, kCapsLock, num_lock, kCapsLock | num_lock};
}

unsigned int NumLockMask(Display* display) {
  const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display);
  unsigned int mask = 0;
  for (int modifier = 0; modifier < 8 && num_lock != 0; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      if (map->modifiermap[modifier * map->max_keypermod + i] == num_lock) {
        mask = 1u << modifier;
      }
    }
  }
  XFreeModifiermap(map);
  return mask;
}

}  // namespace

X11HotKeys::~X11HotKeys() {
  while (!grabs_.empty()) {
    Unregister(grabs_.begin()->first);
  }
}

std::uint16_t X11HotKeys::NewAtom(const std::string& name) {
  return atoms_.New(name);
}

void X11HotKeys::ReleaseAtom(std::uint16_t atom) {
  atoms_.Release(atom);
}

bool X11HotKeys::Register(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtual_key) {
  const KeyCode code = XKeysymToKeycode(display_, KeySymOf(virtual_key));
  if (code == 0) {
    return false;
  }
  const unsigned int wanted = (modifiers & kModControl) != 0 ? ControlMask : 0;
  const unsigned int num_lock = NumLockMask(display_);
  const Window root = DefaultRootWindow(display_);
  ErrorTrap trap(display_);
  for (const unsigned int locks : LockVariants(num_lock)) {
    XGrabKey(display_, code, wanted | locks, root, False, GrabModeAsync, GrabModeAsync);
  }
  if (trap.Failed()) {
    // Held elsewhere: give back whatever part was granted.
    for (const unsigned int locks : LockVariants(num_lock)) {
      XUngrabKey(display_, code, wanted | locks, root);
    }
    trap.Failed();
    return false;
  }
  grabs_[id] = {code, wanted};
  return true;
}

void X11HotKeys::Unregister(std::uint16_t id) {
  const auto found = grabs_.find(id);
  if (found == grabs_.end()) {
    return;
  }
  const unsigned int num_lock = NumLockMask(display_);
  ErrorTrap trap(display_);
  for (const unsigned int locks : LockVariants(num_lock)) {
    XUngrabKey(display_, static_cast<int>(found->second.code), found->second.modifiers | locks,
               DefaultRootWindow(display_));
  }
  trap.Failed();
  grabs_.erase(found);
}

std::optional<std::uint16_t> X11HotKeys::IdOf(unsigned int keycode, unsigned int state) const {
  const unsigned int relevant = state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
  for (const auto& [id, grab] : grabs_) {
    if (grab.code == keycode && grab.modifiers == relevant) {
      return id;
    }
  }
  return std::nullopt;
}
