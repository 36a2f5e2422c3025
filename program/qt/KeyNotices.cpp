#include "program/qt/KeyNotices.h"

#include <algorithm>
#include <utility>

void KeyNotices::Follow(const KeyRoute& route) {
  std::vector<std::string> standing;
  for (const KeyRoute::Notice notice : route.Notices()) {
    standing.push_back(TextOf(notice, route));
  }
  for (const std::string& text : posted_) {
    if (std::ranges::find(standing, text) == standing.end()) {
      notices_.Withdraw(text);
    }
  }
  for (const std::string& text : standing) {
    notices_.Post(text);
  }
  posted_ = std::move(standing);
}

std::string KeyNotices::TextOf(KeyRoute::Notice notice, const KeyRoute& route) {
  switch (notice) {
    case KeyRoute::Notice::Asking:
      return kKeysAskingNotice;
    case KeyRoute::Notice::NoKeys:
      return kNoHotKeysNotice;
    case KeyRoute::Notice::NoAnswer:
      return kPortalSilentNotice;
    case KeyRoute::Notice::Refused:
      return kKeysRefusedNotice;
    case KeyRoute::Notice::Unbound:
      break;
  }
  std::string text = kUnboundNotice;
  for (const std::string& name : route.Unbound()) {
    text += (&name == &route.Unbound().front() ? "" : "、") + name;
  }
  return text;
}
