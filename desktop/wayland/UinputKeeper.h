#pragma once

#include "desktop/NoticeBoard.h"
#include "desktop/wayland/PointerAxes.h"
#include "desktop/wayland/PointerMaker.h"
#include "desktop/wayland/VirtualPointer.h"

#include <chrono>
#include <functional>
#include <memory>

// The program's own virtual pointer through uinput: made off the window's
// thread, waited for by a move within a bound, taken into use on the
// window's thread as soon as it is made, and its failure told in the status
// bar each time (withdrawn once a device could be made: the user may have
// installed the rule since).
class UinputKeeper {
 public:
  // Runs a task on the window's thread, later.
  using ToWindowThread = std::function<void(std::function<void()>)>;

  // Without `to_window` (a program with no loop) a device made is taken into
  // use, and a failure told, when Ready is next asked. `changed` is told on
  // the window's thread whenever another device (or none) came into use.
  UinputKeeper(NoticeBoard& notices, ToWindowThread to_window, PointerFactory make,
               std::function<void()> changed);

  // A new device spanning the box, in place of the one there was.
  void Make(DesktopBox box);
  // No device, and none in the making.
  void Drop();
  // Whether a device is in use or in the making.
  bool InUseOrMaking() const { return pointer_ != nullptr || maker_.Pending(); }
  // The device in use now, without waiting.
  VirtualPointer* Current() const { return pointer_.get(); }
  // The device in use, once the one in the making was waited for, within
  // the bound a move waits from when it was asked for.
  VirtualPointer* Ready();

 private:
  void TakeMade();
  void Adopt(PointerMaker::Outcome outcome);

  NoticeBoard& notices_;
  ToWindowThread to_window_;
  std::function<void()> changed_;
  // Tasks on the window's queue run only while this object lives.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  std::chrono::steady_clock::time_point asked_;
  std::unique_ptr<VirtualPointer> pointer_;
  PointerMaker maker_;  // last: its thread ends before the rest goes
};

// What the status bar says when the virtual pointer cannot be made.
inline constexpr char kNoUinputNotice[] =
    "不能点击：无权使用 /dev/uinput，请安装 Vardelin 的 udev 规则后重新打开 Vardelin";
