#pragma once

#include "desktop/posix/UniqueFd.h"
#include "desktop/wayland/ScreenMap.h"

#include <cstdint>
#include <memory>
#include <string>

// A compositor of the least kind for one client under test: a seat with a
// keyboard, which hands out a keymap and a layout group as a desktop does, and
// outputs that xdg-output lays out. Served on the test's own thread, a step at
// a time, so nothing waits.
class StandInCompositor {
 public:
  StandInCompositor();
  ~StandInCompositor();
  StandInCompositor(const StandInCompositor&) = delete;
  StandInCompositor& operator=(const StandInCompositor&) = delete;

  // The client's end of the connection, for wl_display_connect_to_fd.
  int TakeClientEnd() { return client_end_.release(); }
  // Handles what the client asked, and sends the answers.
  void Serve();
  // Sent to every keyboard the client has, and to those it makes later.
  void SetKeymap(std::uint32_t format, std::string text);
  void SetGroup(std::uint32_t group);
  int Keyboards() const;
  // Announces an output at `place` (xdg-output's logical geometry, and its
  // name), and answers with its number.
  int AddOutput(const ScreenRect& place);
  // Lays an output out anew, as a desktop does when its scale or its
  // arrangement changes; its name stays.
  void PlaceOutput(int output, const ScreenRect& place);
  void RemoveOutput(int output);

 private:
  struct Server;
  std::unique_ptr<Server> server_;
  UniqueFd client_end_;
};
