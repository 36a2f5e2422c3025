// One move-and-click on a Wayland desktop, timed from the call until wev (a
// client nobody here wrote) has printed the button's release, in the same run
// and taking turns run by run, so a slow moment of the machine falls on every
// method alike:
//   - our desktop: MoveCursor, SendButton(LeftDown), SendButton(LeftUp) on the
//     virtual pointer the program makes once when it starts; and the two
//     buttons alone, to show what the move costs;
//   - `ydotool click --delay D 1`, one process clicking where the pointer is,
//     for each D asked for (100 ms is ydotool's own default);
//   - `ydotool mousemove --delay D X Y` then `ydotool click --delay D 1`, two
//     processes one after the other, for each D. ydotool 0.1.8 has no
//     absolute axes: its move is a relative one by the most negative value,
//     into the desktop's top-left corner, then one by X,Y, which lands on the
//     desktop point X,Y where the pointer has no acceleration.
// Each ydotool process makes its own uinput device, sleeps D and writes; what
// it writes before the compositor has opened the device is lost, so a click
// counts only when wev saw its press and release at the point it was aimed
// at. Making our device is timed apart: the program pays it once.
// libinput delays by 25 ms a release that comes within 25 ms of its press
// (its debouncing of bouncing buttons), for every method alike; the time
// until wev printed the press is shown beside.
//
// Usage: vardelin_bench_wayland_click --wev FIFO --box L,T,W,H --surface X,Y,W,H
//          [--runs N] [--pause MS] [--ydotool-delays D,...] [--wev-log FILE]
//   FIFO     wev's standard output (wev -f wl_pointer, line-buffered)
//   box      the rectangle holding every output, in desktop pixels
//   surface  wev's surface on the desktop
//   N        timed clicks of each method (30); MS the pause before each (5);
//   D,...    ydotool's delays in ms (100,300,600,1000)
#include "ClickFigures.h"
#include "WevStream.h"
#include "desktop/NoticeBoard.h"
#include "desktop/wayland/WaylandDesktopInput.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

constexpr int kWarmUpRuns = 3;
// Past its delays a ydotool process takes tens of ms, even under emulation;
// a release not seen this long after them is lost.
constexpr Milliseconds kLostAfter{1000};
// Our clicks, and the first move on the device made and opened once before.
constexpr Milliseconds kFirstMoveBound{10000};
// ydotool's move leads the pointer this far below our target, so every move
// of ours really moves it.
constexpr int kYdotoolMoveY = 120;

struct Options {
  std::string wev_fifo;
  std::string wev_log;
  DesktopBox box{};
  DesktopBox surface{};
  int runs = 30;
  int pause_ms = 5;
  std::vector<int> ydotool_delays{100, 300, 600, 1000};
};

bool ReadDelays(const char* text, std::vector<int>& delays) {
  delays.clear();
  std::istringstream list(text);
  for (std::string item; std::getline(list, item, ',');) {
    if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    delays.push_back(std::atoi(item.c_str()));
  }
  return !delays.empty();
}

bool ReadOptions(int argc, char** argv, Options& options) {
  bool box = false;
  bool surface = false;
  bool delays = true;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--wev") {
      options.wev_fifo = value;
    } else if (name == "--wev-log") {
      options.wev_log = value;
    } else if (name == "--box") {
      box = ReadRect(value, options.box);
    } else if (name == "--surface") {
      surface = ReadRect(value, options.surface);
    } else if (name == "--runs") {
      options.runs = std::max(1, std::atoi(value));
    } else if (name == "--pause") {
      options.pause_ms = std::max(0, std::atoi(value));
    } else if (name == "--ydotool-delays") {
      delays = ReadDelays(value, options.ydotool_delays);
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !options.wev_fifo.empty() && box && surface && delays;
}

// The child's id, or -1; its output goes nowhere, so ydotool's notice that it
// has no daemon stays out of the figures.
pid_t Spawn(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = -1;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    child = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

bool ExitedWell(pid_t child) {
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Where a method sends the pointer before its click.
enum class Moves { No, ToTarget, BelowIt };

// One way of clicking: `click` issues a click at `to`, moving there first
// when the method moves, and returns false when it could not be issued. A
// process it leaves running goes to `child`, reaped once the clock has
// stopped.
struct Method {
  std::string name;
  Moves moves;
  std::function<bool(ScreenPoint to, pid_t& child)> click;
  Milliseconds bound;  // no release by then: the click was lost
  bool ydotool = false;
  std::vector<double> milliseconds{};  // until the release, of the clicks that landed
  std::vector<double> press_ms{};      // until the press, of the same clicks
  int lost = 0;                        // no press and release in time
  int elsewhere = 0;                   // released at another point
  int failed = 0;                      // a process could not start or failed
};

double Between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

class Bench {
 public:
  Bench(WevStream& wev, const Options& options) : wev_(wev), options_(options) {}

  void Run(Method& method, ScreenPoint to, bool record) {
    wev_.Drain();
    std::this_thread::sleep_for(Milliseconds(options_.pause_ms));
    pid_t child = 0;
    const Clock::time_point start = Clock::now();
    const bool issued = method.click(to, child);
    const std::optional<SeenClick> seen =
        issued ? wev_.AwaitRelease(start + method.bound) : std::nullopt;
    const Clock::time_point end = Clock::now();
    const bool exited_well = child == 0 || ExitedWell(child);
    if (!record) {
      return;
    }
    if (!issued || !exited_well) {
      ++method.failed;
    } else if (!seen) {
      ++method.lost;
    } else if (!(seen->at == OnSurface(to))) {
      ++method.elsewhere;
    } else {
      method.milliseconds.push_back(Between(start, end));
      method.press_ms.push_back(Between(start, seen->pressed));
    }
  }

  SurfacePoint OnSurface(ScreenPoint point) const {
    return {point.x - options_.surface.left, point.y - options_.surface.top};
  }

 private:
  WevStream& wev_;
  const Options& options_;
};

pid_t SpawnYdotoolClick(const std::string& delay) {
  return Spawn({"ydotool", "click", "--delay", delay, "1"});
}

std::vector<Method> Methods(WaylandDesktopInput& ours, const std::vector<int>& delays) {
  std::vector<Method> methods;
  methods.push_back({"ours: move, down, up", Moves::ToTarget,
                     [&ours](ScreenPoint to, pid_t&) {
                       ours.MoveCursor(to);
                       ours.SendButton(MouseButton::LeftDown);
                       ours.SendButton(MouseButton::LeftUp);
                       return true;
                     },
                     kFirstMoveBound});
  methods.push_back({"ours: down, up (no move)", Moves::No,
                     [&ours](ScreenPoint, pid_t&) {
                       ours.SendButton(MouseButton::LeftDown);
                       ours.SendButton(MouseButton::LeftUp);
                       return true;
                     },
                     kFirstMoveBound});
  for (const int delay : delays) {
    const std::string ms = std::to_string(delay);
    methods.push_back({"ydotool click --delay " + ms, Moves::No,
                       [ms](ScreenPoint, pid_t& child) {
                         child = SpawnYdotoolClick(ms);
                         return child > 0;
                       },
                       Milliseconds(delay) + kLostAfter, true});
  }
  for (const int delay : delays) {
    const std::string ms = std::to_string(delay);
    methods.push_back({"ydotool mousemove+click --delay " + ms, Moves::BelowIt,
                       [ms](ScreenPoint to, pid_t& child) {
                         const pid_t move = Spawn({"ydotool", "mousemove", "--delay", ms,
                                                   std::to_string(to.x), std::to_string(to.y)});
                         if (!ExitedWell(move)) {
                           return false;
                         }
                         child = SpawnYdotoolClick(ms);
                         return child > 0;
                       },
                       Milliseconds(2 * delay) + kLostAfter, true});
  }
  return methods;
}

void PrintFigures(const std::vector<Method>& methods, int runs) {
  std::printf("%-36s %7s %9s %9s %9s %9s %9s  %s\n", "method", "landed", "median", "p90", "min",
              "max", "press", "lost/elsewhere/failed");
  for (const Method& method : methods) {
    const std::vector<double>& ms = method.milliseconds;
    const std::string landed = std::to_string(ms.size()) + "/" + std::to_string(runs);
    std::printf("%-36s %7s ", method.name.c_str(), landed.c_str());
    if (ms.empty()) {
      std::printf("%9s %9s %9s %9s %9s ", "-", "-", "-", "-", "-");
    } else {
      std::printf("%9.2f %9.2f %9.2f %9.2f %9.2f ", Median(ms), Percentile(ms, 0.9),
                  *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                  Median(method.press_ms));
    }
    std::printf(" %d/%d/%d\n", method.lost, method.elsewhere, method.failed);
  }
  std::printf(
      "(ms from the call until wev printed the release; press: the median until it "
      "printed the press)\n");
}

// The share of its clicks that reached wev where they were aimed.
double Landed(const Method& method) {
  const std::size_t landed = method.milliseconds.size();
  const std::size_t all = landed + method.lost + method.elsewhere + method.failed;
  return all == 0 ? 0.0 : static_cast<double>(landed) / static_cast<double>(all);
}

// ydotool loses clicks under load at any delay (what it writes before the
// compositor opens its device, or after the compositor last read it before
// the process ended); a setting that loses more than this share is none a
// user could keep.
constexpr double kUsableShare = 0.9;

// The ydotool method of the kind that landed clicks fastest among those a
// user could keep.
const Method* Fastest(const std::vector<Method>& methods, Moves kind) {
  const Method* fastest = nullptr;
  for (const Method& method : methods) {
    if (method.ydotool && method.moves == kind && Landed(method) >= kUsableShare &&
        (fastest == nullptr || Median(method.milliseconds) < Median(fastest->milliseconds))) {
      fastest = &method;
    }
  }
  return fastest;
}

// True when the goal was met.
bool PrintRatios(const std::vector<Method>& methods) {
  const std::vector<double>& ours = methods[0].milliseconds;
  const std::vector<double>& buttons = methods[1].milliseconds;
  if (ours.empty()) {
    std::printf("no figures of ours\n");
    return false;
  }
  for (const Method& method : methods) {
    const std::vector<double>& ms = method.milliseconds;
    if (!method.ydotool || ms.empty()) {
      continue;
    }
    std::printf("%-36s / ours: median %5.1f, p90 %5.1f", method.name.c_str(),
                Median(ms) / Median(ours), Percentile(ms, 0.9) / Percentile(ours, 0.9));
    if (method.moves == Moves::No && !buttons.empty()) {
      std::printf("; / our buttons alone: median %5.1f", Median(ms) / Median(buttons));
    }
    std::printf("  (%.0f %% landed)\n", 100 * Landed(method));
  }
  const Method* move_and_click = Fastest(methods, Moves::BelowIt);
  const Method* click = Fastest(methods, Moves::No);
  if (click != nullptr) {
    std::printf(
        "for reference, ydotool's click without a move against our move and click (%s, the "
        "fastest landing %.0f %% or more): %.1f times on the median\n",
        click->name.c_str(), 100 * kUsableShare, Median(click->milliseconds) / Median(ours));
  }
  if (move_and_click == nullptr) {
    std::printf(
        "goal, a move and a click at least 20 times faster than ydotool's: not judged, "
        "no ydotool delay landed %.0f %% of its clicks\n",
        100 * kUsableShare);
    return false;
  }
  const double ratio = Median(move_and_click->milliseconds) / Median(ours);
  std::printf(
      "goal, a move and a click at least 20 times faster than ydotool's (%s, the "
      "fastest landing %.0f %% or more), on the median: %.1f times, %s\n",
      move_and_click->name.c_str(), 100 * kUsableShare, ratio, ratio >= 20 ? "met" : "not met");
  return ratio >= 20;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s --wev FIFO --box L,T,W,H --surface X,Y,W,H [--runs N] [--pause MS] "
                 "[--ydotool-delays D,...] [--wev-log FILE]\n",
                 argv[0]);
    return 2;
  }
  const DesktopBox& surface = options.surface;
  if (surface.width < 400 || surface.height < 400) {
    std::fprintf(stderr, "wev's surface is too small for the targets: %dx%d\n", surface.width,
                 surface.height);
    return 2;
  }
  // Opening the reading end returns at once: wev already holds the writing end.
  const int fd = open(options.wev_fifo.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(options.wev_fifo.c_str());
    return 1;
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> copy(
      options.wev_log.empty() ? nullptr : std::fopen(options.wev_log.c_str(), "w"), &std::fclose);
  WevStream wev(fd, copy.get());
  wev.Drain();

  // Two targets taken in turn; ydotool's move leads below the one just clicked.
  const ScreenPoint centre{surface.left + surface.width / 2, surface.top + surface.height / 2};
  const ScreenPoint targets[] = {{centre.x - 150, centre.y - 80}, {centre.x + 150, centre.y - 80}};

  NoticeBoard notices;
  const Clock::time_point making = Clock::now();
  WaylandDesktopInput ours(options.box, notices);
  const Clock::time_point made = Clock::now();
  if (!ours.AwaitPointer()) {
    notices.Listen([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    std::fprintf(stderr, "no virtual pointer: /dev/uinput could not be used\n");
    return 1;
  }
  ours.MoveCursor(targets[0]);
  const Clock::time_point first_move = Clock::now();
  Bench bench(wev, options);
  const SurfacePoint expected = bench.OnSurface(targets[0]);
  // When the seat gains its first pointer, wev binds one and is told where
  // the pointer was before the move: the move counts once wev saw it arrive.
  const bool first_seen = wev.AwaitPointerAt(expected, first_move + kFirstMoveBound);
  const Clock::time_point seen_at = Clock::now();
  if (!first_seen) {
    // Reported, since it is what a user's first click would meet; the
    // bench goes on once a move of a used device arrives.
    std::printf(
        "our device's first move never reached wev (the move returned %.2f ms after the "
        "device was made)\n",
        Between(made, first_move));
    ours.MoveCursor(targets[1]);
    ours.MoveCursor(targets[0]);
    if (!wev.AwaitPointerAt(expected, Clock::now() + kFirstMoveBound)) {
      const std::optional<SurfacePoint> last = wev.Pointer();
      std::fprintf(stderr,
                   "a move to %d,%d should reach wev at %d,%d; wev saw %s%d,%d: is --surface "
                   "wev's surface?\n",
                   targets[0].x, targets[0].y, expected.x, expected.y, last ? "" : "nothing ",
                   last ? last->x : 0, last ? last->y : 0);
      return 1;
    }
  }

  std::vector<Method> methods = Methods(ours, options.ydotool_delays);
  for (int run = -kWarmUpRuns; run < options.runs; ++run) {
    const bool record = run >= 0;
    const ScreenPoint target = targets[(run + kWarmUpRuns) % 2];
    // Where the pointer is; a lost move is found out by the next click.
    ScreenPoint here = target;
    for (Method& method : methods) {
      if (method.moves == Moves::BelowIt) {
        here = {target.x, target.y + kYdotoolMoveY};
      }
      bench.Run(method, here, record);
    }
  }
  std::printf(
      "move-and-click until wev printed the release; %d timed runs of each after %d warm-up "
      "runs, %d ms pause before each\n",
      options.runs, kWarmUpRuns, options.pause_ms);
  std::printf(
      "our device, made once: made in %.2f ms; the first move returned %.2f ms later (it "
      "waits until the compositor has opened the device); ",
      Between(making, made), Between(made, first_move));
  if (first_seen) {
    std::printf("wev saw it %.2f ms after that\n", Between(first_move, seen_at));
  } else {
    std::printf("wev never saw it (waited %.0f ms)\n", Between(first_move, seen_at));
  }
  PrintFigures(methods, options.runs);
  const bool met = PrintRatios(methods);
  const bool all_ours = methods[0].milliseconds.size() == static_cast<std::size_t>(options.runs);
  return met && all_ours && first_seen ? 0 : 2;
}
