#pragma once

#include "desktop/wayland/VirtualPointer.h"
#include "desktop/wayland/WaylandDesktopInput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// How long a test waits for a condition before it fails; never waited out
// when things work.
inline constexpr auto kPatience = std::chrono::seconds(30);

// Virtual pointers that write what happens to them into one log ("made
// 1280x800", "move 10,20", "left down", "gone 1280x800"), made by a factory
// whose makings the test scripts.
class FakePointers {
 public:
  enum class Making {
    Made,   // made and opened at once
    Fails,  // cannot be made
    Held,   // made, then waits to be opened until LetGo() or abandoned
  };

  // The makings to come, in order; once they run out, each is Made.
  void Script(std::vector<Making> makings);
  PointerFactory Factory();
  // A held making is opened.
  void LetGo() { let_go_ = true; }

  void Add(std::string entry);
  std::vector<std::string> Log() const;
  // Waits until the entry is in the log.
  bool WaitFor(const std::string& entry) const;

 private:
  std::unique_ptr<VirtualPointer> Make(DesktopBox box, const PointerPause& pause);

  mutable std::mutex mutex_;
  mutable std::condition_variable added_;
  std::vector<std::string> log_;
  std::deque<Making> script_;
  std::atomic<bool> let_go_ = false;
};

// The window's queue: tasks posted to it wait until the test runs them.
class WindowQueue {
 public:
  WaylandDesktopInput::ToWindowThread Poster();
  // Runs the next task once one is there; false when none came.
  bool RunNext();
  bool Empty() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};
