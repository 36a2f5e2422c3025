#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

// Where every global key waits between its source and the window. A source
// (a keyboard read, a signal from the desktop, the X connection) only puts
// its keys here; they are handed on from the event loop. A handler may close
// the very source its key came from (a message box's loop sees the session
// switch, the desktop answer its dialog, the portal leave) without returning
// into a source that is gone.
class KeyInbox {
 public:
  // Runs a task from the event loop, later.
  using Post = std::function<void(std::function<void()>)>;

  KeyInbox(Post post, std::function<void(std::uint16_t)> deliver)
      : post_(std::move(post)), deliver_(std::move(deliver)) {}
  KeyInbox(const KeyInbox&) = delete;
  KeyInbox& operator=(const KeyInbox&) = delete;

  // Takes a key a source read, behind those still waiting. Never hands on.
  void Take(std::uint16_t id);

  // Hands on every key waiting, oldest first. Only from the loop's own
  // handlers (the posted task, or before a timer's tick), never from a
  // source. A handler's nested loop that hands on again goes on with the keys
  // after its own, so each key goes once and in order.
  void HandOn();

  bool Empty() const { return waiting_.empty(); }

 private:
  Post post_;
  std::function<void(std::uint16_t)> deliver_;
  std::deque<std::uint16_t> waiting_;
  bool posted_ = false;
  // A task posted by an inbox that is gone by the time it runs does nothing.
  std::shared_ptr<KeyInbox*> self_ = std::make_shared<KeyInbox*>(this);
};
