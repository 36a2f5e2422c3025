#pragma once

#include <functional>
#include <string>
#include <utility>

// What the desktop must tell the user about itself: a service this desktop
// lacks and what would give it. The listener is shown every notice so far at
// once, so a later one does not hide an earlier one; notices posted before
// anyone listens wait for the listener.
class NoticeBoard {
 public:
  void Post(const std::string& text) {
    all_ += all_.empty() ? text : kSeparator + text;
    if (listener_) {
      listener_(all_);
    }
  }

  void Listen(std::function<void(const std::string&)> listener) {
    listener_ = std::move(listener);
    if (!all_.empty()) {
      listener_(all_);
    }
  }

  static constexpr char kSeparator[] = "；";

 private:
  std::function<void(const std::string&)> listener_;
  std::string all_;
};
