#pragma once

#include "desktop/NoticeBoard.h"
#include "desktop/ei/ClickRoute.h"
#include "desktop/ei/EiPointer.h"
#include "desktop/portal/RemoteDesktopPortal.h"
#include "desktop/portal/RemoteDesktopToken.h"
#include "desktop/wayland/WaylandDesktopInput.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

// Clicks through the desktop's own pointer (the RemoteDesktop portal and
// libei) where the desktop offers it, uinput where it does not:
// - while the desktop's dialog is open, the status bar says it asks;
// - a refusal is said, and no uinput device is made behind the user's back;
// - a desktop without the portal gets uinput silently, one whose portal
//   fails (does not answer in time, or leaves the bus) gets it with a word in
//   the status bar;
// - a desktop pointer allowed but failing as it connects leaves no clicks,
//   said in the status bar: the desktop offers its own pointer, so no uinput
//   device is made;
// - a connection the desktop ends later is said, and not asked for again
//   until the program starts again (see Lost).
class EiClickRoute : public QObject, public ClickRoute {
 public:
  // Asks once the gate opens; without a gate, once Qt's loop runs. The
  // patience bounds each call to the portal, and the wait for a device once
  // the desktop handed out its socket.
  EiClickRoute(WaylandDesktopInput& desktop, NoticeBoard& notices, QDBusConnection bus,
               RemoteDesktopToken token, PortalGate gate = {},
               std::chrono::milliseconds patience = RemoteDesktopPortal::kDefaultPatience);

 private:
  void Start();
  void Asking();
  void Answered(RemoteDesktopPortal::Outcome outcome, UniqueFd socket);
  void Ready();
  void Lost();
  void Fail();
  void NotConnected();
  void DropPointer();

  enum class State { Asking, Connecting, Routed, Settled };

  WaylandDesktopInput& desktop_;
  NoticeBoard& notices_;
  RemoteDesktopToken token_;
  RemoteDesktopPortal portal_;
  // Lent to the desktop while routed; it goes with this object, and with it
  // the clicks.
  std::shared_ptr<EiPointer> pointer_;
  QTimer asking_;
  QTimer patience_;
  State state_ = State::Asking;
};

// What the status bar says about the desktop's permission to click.
inline constexpr char kClicksAskedNotice[] = "桌面正在询问是否允许点击，请在桌面的对话框中回答";
inline constexpr char kClicksRefusedNotice[] = "点击未获桌面允许，重新打开 Vardelin 可再次请求";
inline constexpr char kClicksFailedNotice[] = "桌面未能提供点击，改用 /dev/uinput";
inline constexpr char kClicksLostNotice[] = "桌面已收回点击权限，重新打开 Vardelin 可再次请求";
inline constexpr char kClicksNotConnectedNotice[] =
    "未能连接桌面提供的点击，不会点击；重新打开 Vardelin 可再试";
