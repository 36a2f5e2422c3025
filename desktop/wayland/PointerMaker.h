#pragma once

#include "desktop/wayland/PointerAxes.h"
#include "desktop/wayland/VirtualPointer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Makes virtual pointers on a thread of its own: a new device counts only once
// the compositor has opened it, which can take seconds the window must not
// wait. Only the latest device asked for is wanted; the making of an earlier
// one is abandoned and what it made is dropped.
class PointerMaker {
 public:
  // What came of the latest request.
  struct Outcome {
    std::unique_ptr<VirtualPointer> pointer;  // null when it could not be made
  };

  // `made` is told on the maker's thread each time an outcome is ready to take.
  PointerMaker(PointerFactory factory, std::function<void()> made);
  // Abandons the making under way and waits for the thread to end.
  ~PointerMaker();
  PointerMaker(const PointerMaker&) = delete;
  PointerMaker& operator=(const PointerMaker&) = delete;

  // Asks for a device spanning the box instead of whatever was asked before.
  void Ask(DesktopBox box);
  // Wants no device at all.
  void Abandon();
  // Whether a device was asked for and its outcome not yet taken.
  bool Pending() const;
  // The outcome of the latest request once it is there; waits until the
  // deadline for it at most.
  std::optional<Outcome> Take(
      std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point());

 private:
  void Run();
  bool Wanted(std::uint64_t request) const { return request == wanted_ && !stopping_; }

  PointerFactory factory_;
  std::function<void()> made_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Each request has a number; the one wanted is the latest, none once abandoned.
  std::uint64_t wanted_ = 0;
  std::uint64_t asked_ = 0;
  std::optional<DesktopBox> box_;  // asked for, not yet begun
  std::optional<Outcome> outcome_;
  bool pending_ = false;
  bool stopping_ = false;

  std::thread thread_;  // last: it starts once everything above is in place
};
