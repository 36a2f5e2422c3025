#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TApplication;

// A timer ticks only while enabled with a non-zero period. Setting either
// property to a new value restarts the count; setting the value it already has
// changes nothing. Ticks never overlap: a tick that comes while the previous
// one is still running (inside a message box it opened) is dropped.
class TTimer {
 public:
  TTimer(TApplication& app, std::string name, bool enabled, std::uint32_t interval);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  const std::string& Name() const { return name_; }

  bool Enabled() const { return enabled_; }
  // Both setters throw AppError "Not enough timers available" when the system
  // refuses a timer; the property keeps its new value and the timer does not run.
  void SetEnabled(bool enabled);
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t milliseconds);

  bool Running() const { return enabled_ && interval_ != 0; }

  std::function<void()> OnTimer;

  // Called by the backend when the period has passed.
  void Tick();

 private:
  void Restart();

  TApplication& app_;
  std::string name_;
  bool enabled_;
  std::uint32_t interval_;
  bool in_tick_ = false;
};
