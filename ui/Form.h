#pragma once

#include "ui/Control.h"

#include <cstdint>
#include <string>
#include <vector>

class TTimer;

// A fixed-size top-level window: single border, minimise and close boxes, no
// maximise, centred in the work area when first shown. Its bounds are the
// client area.
class TForm : public TControl {
 public:
  TForm(TApplication& app, std::string name);

  // Every control of the form, parents before children, in creation order.
  const std::vector<TControl*>& AllControls() const { return all_; }
  TControl* Find(const std::string& name) const;
  const std::vector<TTimer*>& Timers() const { return timers_; }

  const std::string& FontName() const { return font_name_; }
  int FontHeight() const { return font_height_; }
  void SetFont(std::string name, int character_height);

  // Runs once the native window exists, before it is first shown.
  virtual void FormCreate() {}
  // Runs while the native window is being destroyed.
  virtual void FormDestroy() {}
  // A global hot key registered to this window was pressed.
  virtual void HotKey(std::uint16_t /*id*/) {}

  void Close();

  // Where the keyboard lands when the window is first shown: the first
  // visible tab stop in tab order, a container's controls in its place among
  // its siblings. Null when the form has none.
  TControl* FirstTabStop() const;
  // Asks for the focus on the first tab stop; backends call it as they show
  // the window, so a keyboard or screen reader user starts on a control.
  void FocusFirstTabStop();

 protected:
  // Controls register themselves through these from the derived constructor.
  template <typename T>
  T& Add(T& control) {
    all_.push_back(&control);
    return control;
  }
  TTimer& AddTimer(TTimer& timer) {
    timers_.push_back(&timer);
    return timer;
  }

 private:
  std::vector<TControl*> all_;
  std::vector<TTimer*> timers_;
  std::string font_name_;
  int font_height_ = 12;
};
