#include "desktop/win32/Win32HotKeys.h"

#include "desktop/win32/WideText.h"

std::uint16_t Win32HotKeys::NewAtom(const std::string& name) {
  return GlobalAddAtomW(Widen(name).c_str());
}

void Win32HotKeys::ReleaseAtom(std::uint16_t atom) {
  GlobalDeleteAtom(atom);
}

bool Win32HotKeys::Register(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtual_key) {
  // Registered to the window rather than the thread, so the modal loop of a
  // message box still delivers the keys.
  return RegisterHotKey(window_(), id, modifiers, virtual_key) != FALSE;
}

void Win32HotKeys::Unregister(std::uint16_t id) {
  UnregisterHotKey(window_(), id);
}
