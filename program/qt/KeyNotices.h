#pragma once

#include "desktop/NoticeBoard.h"
#include "desktop/portal/KeyRoute.h"

#include <string>
#include <vector>

// The status bar's words about the global keys, kept in step with the key
// route: each notice the route stands by is posted, each it no longer stands
// by is withdrawn.
class KeyNotices {
 public:
  explicit KeyNotices(NoticeBoard& notices) : notices_(notices) {}

  void Follow(const KeyRoute& route);

 private:
  static std::string TextOf(KeyRoute::Notice notice, const KeyRoute& route);

  NoticeBoard& notices_;
  std::vector<std::string> posted_;
};

// What the status bar says when no way to read the keys works on this desktop.
inline constexpr char kNoHotKeysNotice[] = "此桌面不提供全局热键，请使用窗口中的按钮";
// While the desktop asks the user about the keys, in a dialog of its own.
inline constexpr char kKeysAskingNotice[] = "全局热键等待您在桌面对话框中回应";
// When the desktop did not answer the request for its global shortcuts in time.
inline constexpr char kPortalSilentNotice[] = "桌面未回应全局热键请求";
// When the user refused the keys in the desktop's dialog.
inline constexpr char kKeysRefusedNotice[] = "全局热键已被拒绝，请使用窗口中的按钮";
// Followed by the keys the desktop left unbound, as "F9、Ctrl+A".
inline constexpr char kUnboundNotice[] = "桌面未绑定热键：";
