#pragma once

#include "desktop/DesktopInput.h"

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Finds where the pointer is on a Wayland desktop, which tells a program the
// pointer's position only over its own surfaces: for an instant, one
// transparent full-screen surface on every screen, taking the pointer but not
// the keyboard. The compositor sends the one under the pointer its position
// as it appears; then they go. A screen that goes meanwhile takes its surface
// with it; the others go on listening.
class PointerCapture : public QObject {
 public:
  // The point, or nothing when no surface heard from the pointer in time.
  using Done = std::function<void(std::optional<ScreenPoint>)>;

  // A compositor tells a surface it maps under the pointer where the pointer
  // is. The mapping may take long on a busy machine, so the wait starts once
  // every surface's first frame has been shown; and since on a busy machine
  // sway has been seen to answer later still, or only once the pointer moves,
  // the wait is long. The outer bound is for a surface that is never shown.
  struct Patience {
    std::chrono::milliseconds after_shown{10000};
    std::chrono::milliseconds at_most{30000};
  };

  PointerCapture();
  explicit PointerCapture(Patience patience);
  ~PointerCapture() override;

  // A capture already under way answers this call too.
  void Capture(Done done);
  bool Busy() const { return !waiting_.empty(); }

 private:
  class Veil;
  void RemoveVeils();
  void ScreenGone(QScreen* screen);
  void Shown();
  void Answer(std::optional<ScreenPoint> point);
  void Finish(std::optional<ScreenPoint> point);

  Patience patience_;
  std::vector<std::unique_ptr<Veil>> veils_;
  std::vector<Done> waiting_;
  QTimer give_up_;
  bool answered_ = false;
  int unshown_ = 0;
};
