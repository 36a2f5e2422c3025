#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the desktop must tell the user about itself: a service this desktop
// lacks and what would give it. A notice stands until it is withdrawn (the
// service came, or came back). The listener is shown every standing notice at
// once, so a later one does not hide an earlier one, and is told again on each
// change, with an empty text once none stands; notices posted before anyone
// listens wait for the listener.
class NoticeBoard {
 public:
  // Posting a notice that already stands changes nothing.
  void Post(const std::string& text) {
    if (std::ranges::find(standing_, text) != standing_.end()) {
      return;
    }
    standing_.push_back(text);
    Tell();
  }

  void Withdraw(const std::string& text) {
    if (std::erase(standing_, text) != 0) {
      Tell();
    }
  }

  bool Stands(const std::string& text) const {
    return std::ranges::find(standing_, text) != standing_.end();
  }

  // Every standing notice, joined; empty when none stands.
  std::string Text() const {
    std::string all;
    for (const std::string& text : standing_) {
      all += all.empty() ? text : kSeparator + text;
    }
    return all;
  }

  void Listen(std::function<void(const std::string&)> listener) {
    listener_ = std::move(listener);
    if (!standing_.empty()) {
      listener_(Text());
    }
  }

  static constexpr char kSeparator[] = "；";

 private:
  void Tell() const {
    if (listener_) {
      listener_(Text());
    }
  }

  std::function<void(const std::string&)> listener_;
  std::vector<std::string> standing_;
};
