#include "desktop/wayland/PointerMaker.h"

#include <utility>

PointerMaker::PointerMaker(PointerFactory factory, std::function<void()> made)
    : factory_(std::move(factory)), made_(std::move(made)), thread_([this] { Run(); }) {}

PointerMaker::~PointerMaker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void PointerMaker::Ask(DesktopBox box) {
  std::optional<Outcome> dropped;
  {
    const std::lock_guard lock(mutex_);
    wanted_ = ++asked_;
    box_ = box;
    dropped = std::exchange(outcome_, std::nullopt);
    pending_ = true;
  }
  changed_.notify_all();
}

void PointerMaker::Abandon() {
  std::optional<Outcome> dropped;
  {
    const std::lock_guard lock(mutex_);
    wanted_ = ++asked_;  // a request nobody makes
    box_.reset();
    dropped = std::exchange(outcome_, std::nullopt);
    pending_ = false;
  }
  changed_.notify_all();
}

bool PointerMaker::Pending() const {
  const std::lock_guard lock(mutex_);
  return pending_;
}

std::optional<PointerMaker::Outcome> PointerMaker::Take(
    std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, deadline, [this] { return outcome_.has_value() || !pending_; });
  if (!outcome_) {
    return std::nullopt;
  }
  pending_ = false;
  return std::exchange(outcome_, std::nullopt);
}

void PointerMaker::Run() {
  while (true) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return box_.has_value() || stopping_; });
    if (stopping_) {
      return;
    }
    const std::uint64_t request = wanted_;
    const DesktopBox box = *std::exchange(box_, std::nullopt);
    lock.unlock();

    const PointerPause pause = [this, request](std::chrono::milliseconds time) {
      std::unique_lock pause_lock(mutex_);
      return !changed_.wait_for(pause_lock, time, [this, request] { return !Wanted(request); });
    };
    Outcome outcome;
    try {
      outcome.pointer = factory_(box, pause);
    } catch (...) {
      // Whatever stopped it, the window goes on without clicks and says so.
    }

    lock.lock();
    if (!Wanted(request)) {
      lock.unlock();
      continue;  // the unwanted device goes with `outcome`, outside the lock
    }
    outcome_ = std::move(outcome);
    lock.unlock();
    changed_.notify_all();
    made_();
  }
}
