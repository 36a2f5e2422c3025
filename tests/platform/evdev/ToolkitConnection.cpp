#include "ToolkitConnection.h"

#include <gtest/gtest.h>
#include <poll.h>

ToolkitConnection::ToolkitConnection(StandInCompositor& compositor)
    : compositor_(compositor), display_(wl_display_connect_to_fd(compositor.TakeClientEnd())) {
  EXPECT_NE(display_, nullptr);
}

ToolkitConnection::~ToolkitConnection() {
  if (display_ != nullptr) {
    wl_display_disconnect(display_);
  }
}

void ToolkitConnection::Turn() {
  wl_display_flush(display_);
  compositor_.Serve();
  ReadWhatCame();
}

bool ToolkitConnection::Until(const std::function<bool()>& done) {
  for (int turn = 0; turn < 50; ++turn) {
    Turn();
    if (done()) {
      return true;
    }
  }
  return false;
}

void ToolkitConnection::ReadWhatCame() {
  while (wl_display_prepare_read(display_) != 0) {
    wl_display_dispatch_pending(display_);
  }
  pollfd waiting{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&waiting, 1, 0) == 1) {
    wl_display_read_events(display_);
  } else {
    wl_display_cancel_read(display_);
  }
  wl_display_dispatch_pending(display_);
}
