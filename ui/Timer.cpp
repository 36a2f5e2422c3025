#include "ui/Timer.h"

#include "base/AppError.h"
#include "ui/Application.h"
#include "ui/UiTexts.h"

TTimer::TTimer(TApplication& app, std::string name, bool enabled, std::uint32_t interval)
    : app_(app), name_(std::move(name)), enabled_(enabled), interval_(interval) {
  Restart();
}

TTimer::~TTimer() {
  app_.Backend().StopTimer(*this);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  Restart();
}

void TTimer::SetInterval(std::uint32_t milliseconds) {
  if (milliseconds == interval_) {
    return;
  }
  interval_ = milliseconds;
  Restart();
}

void TTimer::Restart() {
  app_.Backend().StopTimer(*this);
  if (Running() && !app_.Backend().StartTimer(*this)) {
    throw AppError(std::string(ui_texts::kNotEnoughTimers));
  }
}

void TTimer::Tick() {
  if (in_tick_ || !Running() || !OnTimer) {
    return;
  }
  // Held through the error report too, so reports from a failing tick do not
  // pile up while one is open.
  in_tick_ = true;
  app_.Dispatch(OnTimer);
  in_tick_ = false;
}
