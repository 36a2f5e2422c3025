#include "FakePointers.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace {

std::string Size(DesktopBox box) {
  return std::to_string(box.width) + "x" + std::to_string(box.height);
}

class FakePointer : public VirtualPointer {
 public:
  FakePointer(FakePointers& log, DesktopBox box) : log_(log), box_(box) {
    log_.Add("made " + Size(box_));
  }
  ~FakePointer() override { log_.Add("gone " + Size(box_)); }

  bool Move(ScreenPoint point) override {
    log_.Add("move " + std::to_string(point.x) + "," + std::to_string(point.y));
    return true;
  }
  void Button(MouseButton transition) override {
    switch (transition) {
      case MouseButton::LeftDown:
        return log_.Add("left down");
      case MouseButton::LeftUp:
        return log_.Add("left up");
      case MouseButton::RightDown:
        return log_.Add("right down");
      case MouseButton::RightUp:
        return log_.Add("right up");
    }
  }

 private:
  FakePointers& log_;
  DesktopBox box_;
};

}  // namespace

void FakePointers::Script(std::vector<Making> makings) {
  const std::lock_guard lock(mutex_);
  script_.assign(makings.begin(), makings.end());
}

PointerFactory FakePointers::Factory() {
  return [this](DesktopBox box, const PointerPause& pause) { return Make(box, pause); };
}

std::unique_ptr<VirtualPointer> FakePointers::Make(DesktopBox box, const PointerPause& pause) {
  Making making = Making::Made;
  {
    const std::lock_guard lock(mutex_);
    if (!script_.empty()) {
      making = script_.front();
      script_.pop_front();
    }
  }
  if (making == Making::Fails) {
    throw std::system_error(std::make_error_code(std::errc::permission_denied), "uinput");
  }
  auto pointer = std::make_unique<FakePointer>(*this, box);
  if (making == Making::Held) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!let_go_ && std::chrono::steady_clock::now() < deadline) {
      if (!pause(std::chrono::milliseconds(5))) {
        return pointer;  // no longer wanted, as the real one: the maker drops it
      }
    }
  }
  Add("opened " + Size(box));
  return pointer;
}

void FakePointers::Add(std::string entry) {
  {
    const std::lock_guard lock(mutex_);
    log_.push_back(std::move(entry));
  }
  added_.notify_all();
}

std::vector<std::string> FakePointers::Log() const {
  const std::lock_guard lock(mutex_);
  return log_;
}

bool FakePointers::WaitFor(const std::string& entry) const {
  std::unique_lock lock(mutex_);
  return added_.wait_for(lock, kPatience,
                         [&] { return std::ranges::find(log_, entry) != log_.end(); });
}

WaylandDesktopInput::ToWindowThread WindowQueue::Poster() {
  return [this](std::function<void()> task) {
    {
      const std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
  };
}

bool WindowQueue::RunNext() {
  std::unique_lock lock(mutex_);
  if (!posted_.wait_for(lock, kPatience, [this] { return !tasks_.empty(); })) {
    return false;
  }
  const std::function<void()> task = std::move(tasks_.front());
  tasks_.pop_front();
  lock.unlock();
  task();
  return true;
}

bool WindowQueue::Empty() const {
  const std::lock_guard lock(mutex_);
  return tasks_.empty();
}
