// How late the real waits of a tick are. For each pause the runner takes
// (100, 300 and 800 ms) it waits 20 times and prints the median and the largest
// lateness; then it runs whole ticks over one entry of each tag, with the
// cursor and buttons left alone, and prints how far each drifts from the sum
// of its pauses. Runs natively and, cross-built, under Wine.
#include "click/ClickRunner.h"

#ifdef _WIN32
#include "desktop/win32/Win32DesktopInput.h"
#else
#include "desktop/posix/PosixWait.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Forwards only the waits to the real desktop: the bench must not click.
class WaitOnlyDesktop : public DesktopInput {
 public:
  void MoveCursor(ScreenPoint) override {}
  std::optional<ScreenPoint> ReadCursor() override { return std::nullopt; }
  void SendButton(MouseButton) override {}
  void Wait(std::uint32_t milliseconds) override {
#ifdef _WIN32
    real_.Wait(milliseconds);
#else
    PosixWait(milliseconds);
#endif
  }

 private:
#ifdef _WIN32
  Win32DesktopInput real_;
#endif
};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Report(const char* what, std::vector<double> lateness, double specified) {
  std::sort(lateness.begin(), lateness.end());
  const double median = lateness[lateness.size() / 2];
  std::printf("%-22s n=%zu  median late %.3f ms  max late %.3f ms  (median/specified %.5f)\n", what,
              lateness.size(), median, lateness.back(), (specified + median) / specified);
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  WaitOnlyDesktop desktop;
  for (const std::uint32_t pause : {kDoubleClickGapMs, kRightClickPauseMs, kEntryPauseMs}) {
    std::vector<double> lateness;
    for (int i = 0; i < repeats; ++i) {
      const auto start = Clock::now();
      desktop.Wait(pause);
      lateness.push_back(MillisecondsSince(start) - pause);
    }
    Report(("wait " + std::to_string(pause) + " ms").c_str(), lateness, pause);
  }

  const std::vector<std::string> tick{"1|1|movemouse", "1|1|leftclick", "1|1|leftclick2",
                                      "1|1|rightclick"};
  const double specified = 800 + 800 + 900 + 1100;
  std::vector<double> drift;
  for (int i = 0; i < std::max(3, repeats / 5); ++i) {
    const auto start = Clock::now();
    RunTick(tick, desktop);
    drift.push_back(MillisecondsSince(start) - specified);
  }
  Report("tick of 3600 ms", drift, specified);
  return 0;
}
