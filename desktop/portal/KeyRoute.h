#pragma once

#include <string>
#include <vector>

// Which way the global keys of a Wayland session come in, from what is known
// so far: how the desktop's shortcuts portal answered, whether any keyboard
// under /dev/input can be read, and whether this copy of the program is the
// one that reads keys; and, asked of the session's owner each time, whether
// the user's session is the active one.
class KeyRoute {
 public:
  enum class Portal {
    NotAsked,  // the keys are not known yet
    Absent,    // the desktop offers no shortcuts portal
    Pending,   // asked; the desktop may be showing the user a dialog
    Bound,     // the portal delivers the keys it bound
    Refused,   // the user said no: no key is read at all
    Failed,    // the portal said no, failed or went away
    Silent,    // no answer within the patience; one may still come
  };
  enum class Notice {
    Asking,    // the desktop may be asking the user, whose answer decides
    NoKeys,    // no way to read the keys works
    NoAnswer,  // the portal did not answer
    Refused,   // the user refused the keys
    Unbound,   // the portal left some keys unbound
  };

  // A copy that is not the sole reader reads nothing and says nothing, as a
  // second copy whose keys another one holds.
  explicit KeyRoute(bool sole_reader) : sole_reader_(sole_reader) {}

  void SetPortal(Portal portal);
  // Bound, with the names of the keys the portal did not bind.
  void SetBound(std::vector<std::string> unbound);
  // What the keyboards showed when last open.
  void SetKeyboardsFound(bool found) { keyboards_found_ = found; }

  Portal PortalState() const { return portal_; }
  bool SoleReader() const { return sole_reader_; }
  bool ReadsKeyboards(bool session_active) const;
  bool PortalServes() const { return sole_reader_ && portal_ == Portal::Bound; }
  std::vector<Notice> Notices() const;
  const std::vector<std::string>& Unbound() const { return unbound_; }

 private:
  // Where the keyboards are the way, or stand in while the portal is asked.
  bool KeyboardsAreTheWay() const;

  bool sole_reader_;
  Portal portal_ = Portal::NotAsked;
  std::vector<std::string> unbound_;
  bool keyboards_found_ = true;
};
