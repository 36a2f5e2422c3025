#pragma once

#include "desktop/NoticeBoard.h"
#include "desktop/chords/ChordHotKeys.h"
#include "desktop/evdev/EvdevKeyboards.h"
#include "desktop/portal/PortalShortcuts.h"
#include "program/qt/EvdevHotKeyPump.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The global keys of a Wayland session, which keeps the keyboard from every
// program but the focused one. In this order: the desktop's global shortcuts
// service where it offers one and binds the keys; else the kernel's keyboards
// where this user may read them; else none, and the status bar says so.
class WaylandKeys : public QObject {
 public:
  WaylandKeys(ChordHotKeys& keys, NoticeBoard& notices, std::function<void(std::uint16_t)> deliver);
  ~WaylandKeys() override;

  // Hands on the keys pressed while a handler ran, before the next tick.
  void Drain();

 private:
  void Choose();
  void UsePortal();
  void UseKeyboards();
  void Activated(const std::string& shortcut_id);

  ChordHotKeys& keys_;
  NoticeBoard& notices_;
  std::function<void(std::uint16_t)> deliver_;
  bool choosing_ = false;
  std::unique_ptr<PortalShortcuts> portal_;
  std::unique_ptr<EvdevKeyboards> keyboards_;
  std::unique_ptr<EvdevHotKeyPump> pump_;
};

// What the status bar says when no way to read the keys works on this desktop.
inline constexpr char kNoHotKeysNotice[] = "此桌面不提供全局热键，请使用窗口中的按钮";
