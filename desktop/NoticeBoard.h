#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the desktop must tell the user about itself: a service this desktop
// lacks and what would give it. Notices posted before anyone listens wait
// for the listener.
class NoticeBoard {
 public:
  void Post(std::string text) {
    if (listener_) {
      listener_(text);
    } else {
      waiting_.push_back(std::move(text));
    }
  }

  void Listen(std::function<void(const std::string&)> listener) {
    listener_ = std::move(listener);
    for (const std::string& text : std::exchange(waiting_, {})) {
      listener_(text);
    }
  }

 private:
  std::function<void(const std::string&)> listener_;
  std::vector<std::string> waiting_;
};
