#pragma once

#include "desktop/DesktopInput.h"

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Finds where the pointer is on a Wayland desktop, which tells a program the
// pointer's position only over its own surfaces: for an instant, one
// transparent full-screen surface on every screen, taking the pointer but not
// the keyboard. The compositor sends the one under the pointer its position
// as it appears; then they go.
class PointerCapture : public QObject {
 public:
  // The point, or nothing when no surface heard from the pointer in time.
  using Done = std::function<void(std::optional<ScreenPoint>)>;

  PointerCapture();
  ~PointerCapture() override;

  // A capture already under way answers this call too.
  void Capture(Done done);
  bool Busy() const { return !waiting_.empty(); }

 private:
  class Veil;
  void RemoveVeils();
  void Shown();
  void Seen(ScreenPoint point);
  void Finish(std::optional<ScreenPoint> point);

  std::vector<std::unique_ptr<Veil>> veils_;
  std::vector<Done> waiting_;
  QTimer give_up_;
  bool answered_ = false;
  int unshown_ = 0;
};
