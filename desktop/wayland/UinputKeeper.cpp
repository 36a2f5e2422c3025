#include "desktop/wayland/UinputKeeper.h"

#include <utility>

UinputKeeper::UinputKeeper(NoticeBoard& notices, ToWindowThread to_window, PointerFactory make,
                           std::function<void()> changed)
    : notices_(notices),
      to_window_(std::move(to_window)),
      changed_(std::move(changed)),
      maker_(std::move(make), [this, alive = std::weak_ptr<const bool>(alive_)] {
        if (!to_window_) {
          return;
        }
        to_window_([this, alive] {
          if (alive.lock()) {
            TakeMade();
          }
        });
      }) {}

void UinputKeeper::Make(DesktopBox box) {
  pointer_.reset();
  changed_();
  asked_ = std::chrono::steady_clock::now();
  maker_.Ask(box);
}

void UinputKeeper::Drop() {
  maker_.Abandon();
  pointer_.reset();
  changed_();
}

VirtualPointer* UinputKeeper::Ready() {
  if (maker_.Pending()) {
    if (auto outcome = maker_.Take(asked_ + kDeviceBound)) {
      Adopt(std::move(*outcome));
    }
  }
  return pointer_.get();
}

void UinputKeeper::TakeMade() {
  if (auto outcome = maker_.Take()) {
    Adopt(std::move(*outcome));
  }
}

void UinputKeeper::Adopt(PointerMaker::Outcome outcome) {
  pointer_ = std::move(outcome.pointer);
  changed_();
  if (pointer_ != nullptr) {
    notices_.Withdraw(kNoUinputNotice);
  } else {
    notices_.Post(kNoUinputNotice);
  }
}
