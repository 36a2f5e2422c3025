#pragma once

#include "desktop/DesktopInput.h"
#include "desktop/NoticeBoard.h"
#include "desktop/wayland/PointerAxes.h"
#include "desktop/wayland/UinputPointer.h"

#include <memory>
#include <optional>
#include <string>

// The desktop in a Wayland session. The cursor moves and the buttons press
// through a virtual pointer of the kernel's. Wayland tells a program where
// the pointer is only over its own surfaces, so the position read is the last
// one known exactly: where this program put the pointer, or where it was
// seen over a surface whose place on the desktop is known.
class WaylandDesktopInput : public DesktopInput {
 public:
  WaylandDesktopInput(DesktopBox box, NoticeBoard& notices,
                      std::string device_path = "/dev/uinput");

  void MoveCursor(ScreenPoint point) override;
  std::optional<ScreenPoint> ReadCursor() override;
  void SendButton(MouseButton transition) override;
  void Wait(std::uint32_t milliseconds) override;
  std::optional<ScreenPoint> ReadCursorAtHold() override;

  // The screens changed: the device is made again to span the new box.
  void SetDesktopBox(DesktopBox box);
  // The pointer was seen at a desktop point.
  void PointerSeen(ScreenPoint point) { known_ = point; }
  // The point under the pointer, found when a hold was asked for; the next
  // hold takes it.
  void HoldAt(std::optional<ScreenPoint> point) { held_ = point; }

  bool HasPointer() const { return pointer_ != nullptr; }

 private:
  void MakePointer(DesktopBox box);

  NoticeBoard& notices_;
  std::string device_path_;
  std::unique_ptr<UinputPointer> pointer_;
  bool told_ = false;
  std::optional<ScreenPoint> known_;
  std::optional<ScreenPoint> held_;
};

// What the status bar says when the virtual pointer cannot be made.
inline constexpr char kNoUinputNotice[] =
    "不能点击：无权使用 /dev/uinput，请安装 Vardelin 的 udev 规则后重新登录";
