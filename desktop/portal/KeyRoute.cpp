#include "desktop/portal/KeyRoute.h"

#include <utility>

void KeyRoute::SetPortal(Portal portal) {
  portal_ = portal;
  unbound_.clear();
}

void KeyRoute::SetBound(std::vector<std::string> unbound) {
  portal_ = Portal::Bound;
  unbound_ = std::move(unbound);
}

bool KeyRoute::KeyboardsAreTheWay() const {
  switch (portal_) {
    case Portal::Absent:
    case Portal::Pending:
    case Portal::Failed:
    case Portal::Silent:
      return true;
    case Portal::NotAsked:
    case Portal::Bound:
    case Portal::Refused:
      return false;
  }
  return false;
}

bool KeyRoute::ReadsKeyboards(bool session_active) const {
  // Nothing is read for a session the user is not looking at: keys typed
  // there belong to someone else.
  return sole_reader_ && session_active && KeyboardsAreTheWay();
}

std::vector<KeyRoute::Notice> KeyRoute::Notices() const {
  std::vector<Notice> notices;
  if (!sole_reader_) {
    return notices;
  }
  switch (portal_) {
    case Portal::Pending:
      // Until the user answers a desktop's dialog, the keys are in the user's hands.
      notices.push_back(Notice::Asking);
      break;
    case Portal::Silent:
      notices.push_back(Notice::NoAnswer);
      break;
    case Portal::Refused:
      notices.push_back(Notice::Refused);
      break;
    case Portal::Bound:
      if (!unbound_.empty()) {
        notices.push_back(Notice::Unbound);
      }
      break;
    default:
      break;
  }
  // While the portal is asked the keyboards only stand in: whether keys will
  // work is not known until it answers.
  if (KeyboardsAreTheWay() && portal_ != Portal::Pending && !keyboards_found_) {
    notices.push_back(Notice::NoKeys);
  }
  return notices;
}
