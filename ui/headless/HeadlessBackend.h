#pragma once

#include "desktop/VirtualClock.h"
#include "ui/Backend.h"
#include "ui/Control.h"
#include "ui/SkyStyle.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A backend with no window at all, for tests. Its loop runs on a virtual
// clock shared with the recording desktop, so a wait inside a handler moves
// time on without dispatching anything, and whole minutes of timers run in
// microseconds.
class HeadlessBackend : public UiBackend {
 public:
  explicit HeadlessBackend(VirtualClock& clock) : clock_(clock) {}

  // What the "system" is like; set before the form is made.
  std::string exe_path = "C:\\Program Files\\Vardelin\\Vardelin.exe";
  std::vector<NamedResource> style_resources;
  std::vector<unsigned char> banner;
  // Timers beyond this many running at once are refused.
  std::size_t timer_limit = 1000;
  // List boxes refuse items beyond this many; negative for no limit.
  int list_capacity = -1;
  // Runs while a box is open; a test may run the loop from here. Without it
  // every box is closed at once.
  std::function<void(const MessageBoxRequest&)> on_box;
  // Runs in place of the message loop; without it Run returns at once.
  std::function<void()> on_run;

  // What happened, in order: "Initialize", "ApplyStyle", "Box", "SetTitle",
  // "Realize", "Show", "Run", "Close".
  const std::vector<std::string>& Steps() const { return steps_; }
  const std::vector<MessageBoxRequest>& Boxes() const { return boxes_; }
  int OpenBoxes() const { return open_boxes_; }
  const std::optional<StylePalette>& AppliedStyle() const { return applied_style_; }
  const std::string& NativeTitle() const { return title_; }
  bool Closed() const { return closed_; }
  // The control that last asked for the keyboard focus; null before any did.
  const TControl* Focused() const { return focused_; }

  // A click by the user: the control's handler, with errors going to the report.
  void UserClick(TControl& control);
  // A hot key press: posted to the form, handled once the current handler returns.
  void PressHotKey(TForm& form, std::uint16_t id);
  // Runs timers and posted messages until the clock reads now + milliseconds.
  void RunFor(std::uint64_t milliseconds);
  // Runs the posted messages waiting now.
  void RunPosted();
  // When the timer ticks next, if it runs.
  std::optional<std::uint64_t> NextTick(const TTimer& timer) const;

  void Initialize() override;
  std::string ExePath() override { return exe_path; }
  std::vector<NamedResource> StyleResources() override { return style_resources; }
  std::vector<unsigned char> BannerPicture() override { return banner; }
  void ApplyStyle(const StylePalette& palette) override;
  void SetTitle(const std::string& title) override;
  void Realize(TForm& form) override;
  void Show(TForm& form) override;
  void Close(TForm& form) override;
  int Run(TForm& form) override;
  bool StartTimer(TTimer& timer) override;
  void StopTimer(TTimer& timer) override;
  void ShowBox(const MessageBoxRequest& box) override;
  // Runs the function once the current handler has returned, as a message
  // posted to the window would.
  void Post(std::function<void()> message);

 private:
  struct Schedule {
    std::uint64_t due = 0;
    std::uint64_t generation = 0;
  };

  VirtualClock& clock_;
  std::vector<std::string> steps_;
  std::vector<MessageBoxRequest> boxes_;
  int open_boxes_ = 0;
  std::optional<StylePalette> applied_style_;
  std::string title_;
  bool closed_ = false;
  const TControl* focused_ = nullptr;
  std::map<TTimer*, Schedule> timers_;
  std::uint64_t generation_ = 0;
  std::deque<std::function<void()>> posted_;
};
