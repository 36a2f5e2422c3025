#pragma once

#include "desktop/HotKeys.h"

#include <windows.h>

#include <functional>

// Global atoms and RegisterHotKey, for the window the callback names (the
// main window, which exists by the time keys are registered).
class Win32HotKeys : public HotKeys {
 public:
  explicit Win32HotKeys(std::function<HWND()> window) : window_(std::move(window)) {}

  std::uint16_t NewAtom(const std::string& name) override;
  void ReleaseAtom(std::uint16_t atom) override;
  bool Register(std::uint16_t id, std::uint32_t modifiers, std::uint32_t virtual_key) override;
  void Unregister(std::uint16_t id) override;

 private:
  std::function<HWND()> window_;
};
