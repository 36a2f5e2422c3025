#pragma once

#include "desktop/HotKeyAtoms.h"
#include "desktop/HotKeys.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

// Xlib stays out of the header: its macros (None, Bool, Status) clash with the toolkit.
struct _XDisplay;

// Global keys on X11: each is grabbed on the root window with and without
// Caps Lock and Num Lock, so it works whatever the lock state. A key another
// program holds fails quietly. Ids stand in for the atoms of Windows.
class X11HotKeys : public HotKeys {
 public:
  // The display stays the caller's; its events are read by whoever pumps it.
  explicit X11HotKeys(_XDisplay* display) : display_(display) {}
  ~X11HotKeys() override;

  std::uint16_t NewAtom(const std::string& name) override;
  void ReleaseAtom(std::uint16_t atom) override;
  bool Register(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtual_key) override;
  void Unregister(std::uint16_t id) override;

  // The id a key press on the root window stands for, if it is one of ours.
  std::optional<std::uint16_t> IdOf(unsigned int keycode, unsigned int state) const;

 private:
  struct Grab {
    unsigned int code;
    unsigned int modifiers;
  };

  _XDisplay* display_;
  HotKeyAtoms atoms_;
  std::map<std::uint16_t, Grab> grabs_;
};
