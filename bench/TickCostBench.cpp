// What a tick costs beyond its pauses: splitting, reading the integers and the
// desktop calls, with the recording desktop so no real time is waited. The
// baseline replays the same desktop calls with no text to read, so the ratio
// between the two is the price of reading the entries.
#include "click/ClickRunner.h"
#include "desktop/RecordingDesktop.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> MixedList(std::size_t count) {
  const char* tags[] = {"leftclick", "leftclick2", "rightclick", "movemouse"};
  std::vector<std::string> list;
  for (std::size_t i = 0; i < count; ++i) {
    list.push_back(std::to_string(100 + i) + "|" + std::to_string(200 + i) + "|" + tags[i % 4]);
  }
  return list;
}

void TickCostPerEntry(benchmark::State& state) {
  const auto list = MixedList(static_cast<std::size_t>(state.range(0)));
  VirtualClock clock;
  RecordingDesktop desktop(clock);
  for (auto _ : state) {
    desktop.ClearCalls();
    RunTick(list, desktop);
    benchmark::DoNotOptimize(desktop.Calls().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TickCostPerEntry)->Arg(1)->Arg(100)->Arg(10000);

// The same calls a tick over MixedList makes, issued directly.
void BaselineDesktopCallsOnly(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  VirtualClock clock;
  RecordingDesktop desktop(clock);
  for (auto _ : state) {
    desktop.ClearCalls();
    for (std::size_t i = 0; i < count; ++i) {
      desktop.MoveCursor({static_cast<int>(100 + i), static_cast<int>(200 + i)});
      for (std::size_t b = 0; b < (i % 4 == 1 ? 4u : i % 4 == 3 ? 0u : 2u); ++b) {
        desktop.SendButton(MouseButton::LeftDown);
      }
      if (i % 4 == 1 || i % 4 == 2) {
        desktop.Wait(100);
      }
      desktop.Wait(800);
    }
    benchmark::DoNotOptimize(desktop.Calls().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BaselineDesktopCallsOnly)->Arg(1)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
