#pragma once

#include "desktop/DesktopInput.h"
#include "desktop/wayland/PointerAxes.h"

#include <chrono>
#include <string>

// A virtual absolute pointer made through the kernel's uinput: the way to move
// the cursor and press buttons that every Wayland compositor reads like a
// real device. Needs write access to /dev/uinput, which the udev rule shipped
// with the program gives to the user at the seat.
class UinputPointer {
 public:
  // Makes the device with axes spanning the box. Throws std::system_error
  // when /dev/uinput cannot be opened or the device cannot be made.
  explicit UinputPointer(DesktopBox box, const std::string& device_path = "/dev/uinput");
  ~UinputPointer();
  UinputPointer(const UinputPointer&) = delete;
  UinputPointer& operator=(const UinputPointer&) = delete;

  const DesktopBox& Box() const { return axes_.Box(); }
  // The event node the compositor reads, such as /dev/input/event7; empty
  // when the kernel did not say.
  const std::string& EventNode() const { return event_node_; }

  void Move(ScreenPoint point);
  void Button(MouseButton transition);

 private:
  // Events written before the compositor has opened the new device are lost,
  // so the first use waits, within a bound, until something holds it open.
  void WaitUntilOpened();
  void Emit(const void* events, std::size_t bytes);

  int fd_ = -1;
  PointerAxes axes_;
  std::string event_node_;
  bool opened_ = false;
  std::chrono::steady_clock::time_point made_;
};

// Whether a process other than this one holds the node open, by the links in
// /proc/<pid>/fd (processes whose folders cannot be read do not count).
bool SomeoneElseHolds(const std::string& node, const std::string& proc_root = "/proc");
