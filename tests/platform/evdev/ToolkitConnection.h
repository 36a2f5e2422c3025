#pragma once

#include "StandInCompositor.h"

#include <gtest/gtest.h>
#include <wayland-client.h>
#include <QCoreApplication>

#include <functional>

// The program's connection as the toolkit keeps it: read whenever the
// compositor has written, its own events handled, and those on the readers'
// queues left there for them to take.
class ToolkitConnection {
 public:
  explicit ToolkitConnection(StandInCompositor& compositor);
  ~ToolkitConnection();
  ToolkitConnection(const ToolkitConnection&) = delete;
  ToolkitConnection& operator=(const ToolkitConnection&) = delete;

  wl_display* get() const { return display_; }

  // One step of the exchange: what the client asked goes to the compositor,
  // and what it answered is read.
  void Turn();
  // Turns until done, a bounded number of times.
  bool Until(const std::function<bool()>& done);

 private:
  void ReadWhatCame();

  StandInCompositor& compositor_;
  wl_display* display_;
};

// A test of the program's readers on a toolkit's connection to a stand-in
// compositor, with Qt's loop to run them.
class StandInCompositorTest : public ::testing::Test {
 protected:
  int argc_ = 1;
  char name_[11] = "evdev_test";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication application_{argc_, argv_};
  StandInCompositor compositor_;
};
