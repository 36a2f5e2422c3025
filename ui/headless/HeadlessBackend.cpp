#include "ui/headless/HeadlessBackend.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/Timer.h"

#include <algorithm>
#include <memory>

namespace {

// Keeps which control asked for the keyboard focus last, as the system would.
class HeadlessPeer : public ControlPeer {
 public:
  HeadlessPeer(const TControl& control, const TControl*& focused)
      : control_(control), focused_(focused) {}
  void Update(Property) override {}
  void Focus() override { focused_ = &control_; }

 private:
  const TControl& control_;
  const TControl*& focused_;
};

// Lets a test make the list refuse items, as a full native list would.
class HeadlessListPeer : public HeadlessPeer {
 public:
  HeadlessListPeer(const TListBox& list, const TControl*& focused, const int& capacity)
      : HeadlessPeer(list, focused), list_(list), capacity_(capacity) {}
  bool InsertItem(int, const std::string&) override {
    return capacity_ < 0 || list_.Count() < capacity_;
  }

 private:
  const TListBox& list_;
  const int& capacity_;
};

}  // namespace

void HeadlessBackend::UserClick(TControl& control) {
  control.App().Dispatch([&control] { control.Click(); });
}

void HeadlessBackend::PressHotKey(TForm& form, std::uint16_t id) {
  Post([&form, id] { form.App().Dispatch([&form, id] { form.HotKey(id); }); });
}

void HeadlessBackend::Initialize() {
  steps_.push_back("Initialize");
}

void HeadlessBackend::ApplyStyle(const StylePalette& palette) {
  steps_.push_back("ApplyStyle");
  applied_style_ = palette;
}

void HeadlessBackend::SetTitle(const std::string& title) {
  steps_.push_back("SetTitle");
  title_ = title;
}

void HeadlessBackend::Realize(TForm& form) {
  steps_.push_back("Realize");
  for (TControl* control : form.AllControls()) {
    if (control->Kind() == ControlKind::ListBox) {
      control->Attach(std::make_unique<HeadlessListPeer>(static_cast<TListBox&>(*control), focused_,
                                                         list_capacity));
    } else {
      control->Attach(std::make_unique<HeadlessPeer>(*control, focused_));
    }
  }
}

void HeadlessBackend::Show(TForm& form) {
  steps_.push_back("Show");
  form.FocusFirstTabStop();
}

void HeadlessBackend::Close(TForm& form) {
  if (closed_) {
    return;
  }
  steps_.push_back("Close");
  closed_ = true;
  form.FormDestroy();
}

int HeadlessBackend::Run(TForm&) {
  steps_.push_back("Run");
  if (on_run) {
    on_run();
  }
  return 0;
}

bool HeadlessBackend::StartTimer(TTimer& timer) {
  if (timers_.size() >= timer_limit) {
    return false;
  }
  timers_[&timer] = {clock_.Now() + timer.Interval(), ++generation_};
  return true;
}

void HeadlessBackend::StopTimer(TTimer& timer) {
  timers_.erase(&timer);
}

std::optional<std::uint64_t> HeadlessBackend::NextTick(const TTimer& timer) const {
  const auto found = timers_.find(const_cast<TTimer*>(&timer));
  if (found == timers_.end()) {
    return std::nullopt;
  }
  return found->second.due;
}

void HeadlessBackend::ShowBox(const MessageBoxRequest& box) {
  steps_.push_back("Box");
  boxes_.push_back(box);
  ++open_boxes_;
  if (on_box) {
    on_box(box);
  }
  --open_boxes_;
}

void HeadlessBackend::Post(std::function<void()> message) {
  posted_.push_back(std::move(message));
}

void HeadlessBackend::RunPosted() {
  while (!posted_.empty() && !closed_) {
    auto message = std::move(posted_.front());
    posted_.pop_front();
    message();
  }
}

void HeadlessBackend::RunFor(std::uint64_t milliseconds) {
  const std::uint64_t until = clock_.Now() + milliseconds;
  for (;;) {
    RunPosted();
    if (closed_ || timers_.empty()) {
      break;
    }
    const auto next = std::min_element(timers_.begin(), timers_.end(), [](auto& a, auto& b) {
      return a.second.due < b.second.due;
    });
    if (next->second.due > until) {
      break;
    }
    TTimer* timer = next->first;
    const Schedule fired = next->second;
    if (fired.due > clock_.Now()) {
      clock_.Advance(fired.due - clock_.Now());
    }
    timer->Tick();
    // A tick that ran past its next due time is followed at once, and only
    // once; a timer restarted by its own handler keeps its new count.
    const auto after = timers_.find(timer);
    if (after != timers_.end() && after->second.generation == fired.generation) {
      after->second.due = std::max(fired.due + timer->Interval(), clock_.Now());
    }
  }
  if (clock_.Now() < until) {
    clock_.Advance(until - clock_.Now());
  }
}
