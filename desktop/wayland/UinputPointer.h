#pragma once

#include "desktop/DesktopInput.h"
#include "desktop/wayland/PointerAxes.h"
#include "desktop/wayland/VirtualPointer.h"

#include <chrono>
#include <string>

// A virtual absolute pointer made through the kernel's uinput: the way to move
// the cursor and press buttons that every Wayland compositor reads like a
// real device. Needs write access to /dev/uinput, which the udev rule shipped
// with the program gives to the user at the seat.
class UinputPointer : public VirtualPointer {
 public:
  // Makes the device with axes spanning the box. Throws std::system_error
  // when /dev/uinput cannot be opened or the device cannot be made.
  explicit UinputPointer(DesktopBox box, const std::string& device_path = "/dev/uinput");
  ~UinputPointer() override;
  UinputPointer(const UinputPointer&) = delete;
  UinputPointer& operator=(const UinputPointer&) = delete;

  // The event node the compositor reads, such as /dev/input/event7; empty
  // when the kernel did not say.
  const std::string& EventNode() const { return event_node_; }
  std::chrono::steady_clock::time_point Made() const { return made_; }

  bool Move(ScreenPoint point) override;
  void Button(MouseButton transition) override;

 private:
  int fd_ = -1;
  PointerAxes axes_;
  std::string event_node_;
  std::chrono::steady_clock::time_point made_;
};

// Makes uinput pointers through the device file, each waited for until the
// compositor reads it.
PointerFactory UinputPointerFactory(std::string device_path = "/dev/uinput");

// Events written before the compositor has opened a new device are lost, so
// its first use waits, within a bound from when it was made, until another
// process holds its event node open, and then a moment more. Returns early
// when the pause says the device is no longer wanted.
void WaitUntilHeld(const std::string& node, std::chrono::steady_clock::time_point made,
                   const PointerPause& pause, const std::string& proc_root = "/proc");

// Whether a process other than this one holds the node open, by the links in
// /proc/<pid>/fd (processes whose folders cannot be read do not count).
bool SomeoneElseHolds(const std::string& node, const std::string& proc_root = "/proc");

// Writes one report that moves an absolute pointer to the point. Returns
// whether the kernel took it whole; when not, the axes stop trusting the
// values they last wrote.
bool WriteMove(int fd, PointerAxes& axes, ScreenPoint point);
