// One move-and-click on GNOME, through the desktop's own pointer (libei, on
// the socket the RemoteDesktop portal hands out) and through our uinput
// device, in one run and taking turns click by click, so a slow moment of the
// machine falls on both alike. Each click is MoveCursor, SendButton(LeftDown),
// SendButton(LeftUp) and the wait after it on a WaylandDesktopInput, wired as
// the program wires it.
//
// Two times are taken for each click, from the call on:
// - the compositor's stamp on the release: wev prints the stamp (ms) the
//   compositor put on each button event, and mutter stamps with
//   CLOCK_MONOTONIC, which is where the call's time is read too. The press's
//   stamp is shown beside: one before the call would mean the clocks are not
//   the same. A stamp says when the event was made, not when the compositor
//   handed it on: a uinput event keeps the kernel's time of its write;
// - the time this process read the release from wev's output: when the
//   compositor handed it on, late by wev's and this process's turns on the
//   CPU, alike for both routes.
// libinput holds back a release that comes within 25 ms of its press (its
// debouncing of bouncing buttons), with the release's own stamp: uinput's
// release goes through libinput, the desktop's own pointer does not.
//
// The first start asks the user in the desktop's dialog; the permission is
// kept as the program keeps it (its restore token), so later runs ask no more.
//
// Usage: vardelin_bench_ei_click --wev FIFO --box L,T,W,H --surface X,Y,W,H
//          [--runs N] [--pause MS] [--wev-log FILE] [--patience S]
//   FIFO     wev's standard output (wev -f wl_pointer, line-buffered)
//   box      the rectangle holding every output, in desktop pixels
//   surface  wev's surface on the desktop
//   N        timed clicks of each route (30); MS the pause before each (20);
//   S        how long the desktop's dialog may wait for its answer (600)
#include "ClickFigures.h"
#include "WevStream.h"
#include "desktop/NoticeBoard.h"
#include "desktop/ProgramAppId.h"
#include "desktop/ei/EiPointer.h"
#include "desktop/portal/PortalRegistry.h"
#include "desktop/portal/RemoteDesktopPortal.h"
#include "desktop/portal/RemoteDesktopToken.h"
#include "desktop/wayland/WaylandDesktopInput.h"

#include <QCoreApplication>
#include <QTimer>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Milliseconds = std::chrono::milliseconds;

constexpr int kWarmUpRuns = 3;
// Both routes land a click within tens of ms even under emulation; a release
// not printed this long after the call is lost.
constexpr Milliseconds kLostAfter{3000};
// What the goal asks of the desktop's pointer: its release stamped within
// this much of the call (median), and handed on this much ahead of uinput's.
constexpr double kGoalReleaseMs = 10;
constexpr double kGoalLeadMs = 15;

struct Options {
  std::string wev_fifo;
  std::string wev_log;
  DesktopBox box{};
  DesktopBox surface{};
  int runs = 30;
  int pause_ms = 20;
  int patience_s = 600;
};

bool ReadOptions(int argc, char** argv, Options& options) {
  bool box = false;
  bool surface = false;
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
    } else if (name == "--patience") {
      options.patience_s = std::max(1, std::atoi(value));
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !options.wev_fifo.empty() && box && surface;
}

// CLOCK_MONOTONIC in ms: the clock mutter stamps input events with.
double MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A stamp's distance from the call, in whole ms: stamps are whole ms cut
// down, so the call's time is cut down alike and a stamp of the call's own ms
// reads 0, never -1. The stamps wrap at 2^32 ms; the difference is taken
// modulo that.
double StampAfter(std::uint32_t stamp, double call_ms) {
  const auto call = static_cast<std::uint32_t>(static_cast<std::uint64_t>(call_ms));
  return static_cast<double>(static_cast<std::int32_t>(stamp - call));
}

double Least(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

// One route's clicks, and what became of them.
struct Route {
  std::string name;
  WaylandDesktopInput& input;
  std::vector<double> release_ms{};   // the release's stamp after the call
  std::vector<double> press_ms{};     // the press's stamp after the call
  std::vector<double> returned_ms{};  // until the calls and the wait returned
  std::vector<double> read_ms{};      // until this process read the release
  int lost = 0;                       // no press and release in time
  int elsewhere = 0;                  // released at another point
};

class Bench {
 public:
  Bench(WevStream& wev, const Options& options) : wev_(wev), options_(options) {}

  void Click(Route& route, ScreenPoint to, bool record) {
    wev_.Drain();
    std::this_thread::sleep_for(Milliseconds(options_.pause_ms));
    const double call = MonotonicMs();
    const WevStream::Clock::time_point start = WevStream::Clock::now();
    route.input.MoveCursor(to);
    route.input.SendButton(MouseButton::LeftDown);
    route.input.SendButton(MouseButton::LeftUp);
    route.input.Wait(0);  // as the program waits after every entry
    const double returned = MonotonicMs();
    const std::optional<SeenClick> seen = wev_.AwaitRelease(WevStream::Clock::now() + kLostAfter);
    if (!record) {
      return;
    }
    if (!seen) {
      ++route.lost;
    } else if (!(seen->at == OnSurface(to))) {
      ++route.elsewhere;
    } else {
      route.release_ms.push_back(StampAfter(seen->release_stamp, call));
      route.press_ms.push_back(StampAfter(seen->press_stamp, call));
      route.returned_ms.push_back(returned - call);
      route.read_ms.push_back(
          std::chrono::duration<double, std::milli>(seen->read - start).count());
    }
  }

 private:
  SurfacePoint OnSurface(ScreenPoint point) const {
    return {point.x - options_.surface.left, point.y - options_.surface.top};
  }

  WevStream& wev_;
  const Options& options_;
};

void PrintFigures(const std::vector<Route>& routes, int runs) {
  std::printf("%-28s %7s %8s %8s %8s %8s %8s %8s %9s %9s %9s  %s\n", "route", "landed", "median",
              "p90", "min", "max", "press", "min pr.", "returned", "read", "read p90",
              "lost/elsewhere");
  for (const Route& route : routes) {
    const std::vector<double>& ms = route.release_ms;
    const std::string landed = std::to_string(ms.size()) + "/" + std::to_string(runs);
    std::printf("%-28s %7s ", route.name.c_str(), landed.c_str());
    if (ms.empty()) {
      std::printf("%8s %8s %8s %8s %8s %8s %9s %9s %9s ", "-", "-", "-", "-", "-", "-", "-", "-",
                  "-");
    } else {
      std::printf("%8.1f %8.1f %8.0f %8.0f %8.1f %8.0f %9.2f %9.2f %9.2f ", Median(ms),
                  Percentile(ms, 0.9), Least(ms), *std::max_element(ms.begin(), ms.end()),
                  Median(route.press_ms), Least(route.press_ms), Median(route.returned_ms),
                  Median(route.read_ms), Percentile(route.read_ms, 0.9));
    }
    std::printf(" %d/%d\n", route.lost, route.elsewhere);
  }
  std::printf(
      "(ms from the call until the compositor's stamp on the release, as wev printed it; press: "
      "the same for the press, median and least; returned: the median until MoveCursor, the "
      "two SendButton calls and a Wait(0) had returned; read: until this process read the release "
      "from wev, median and p90)\n");
}

// True when the goal was met.
bool Judge(const Route& desktop, const Route& uinput) {
  if (desktop.release_ms.empty() || uinput.release_ms.empty()) {
    std::printf("goal: not judged, a route landed no click\n");
    return false;
  }
  // A press stamped before its call would mean the stamps are not on the
  // call's clock, and every figure above would be meaningless.
  const double earliest = std::min(Least(desktop.press_ms), Least(uinput.press_ms));
  std::printf("clock check: the earliest press was stamped %.0f ms after its call: %s\n", earliest,
              earliest >= 0 ? "the stamps are on CLOCK_MONOTONIC" : "NOT the call's clock");
  // Within 10 ms of the call is judged on the stamp: when the desktop made
  // the event. The lead over uinput is judged on the time the release was
  // handed on: uinput's release keeps the stamp of our write through
  // libinput's 25 ms hold, so on stamps the hold never shows.
  const double ours = Median(desktop.release_ms);
  const double stamp_lead = Median(uinput.release_ms) - ours;
  const double read = Median(desktop.read_ms);
  const double lead = Median(uinput.read_ms) - read;
  const bool met = earliest >= 0 && ours <= kGoalReleaseMs && lead >= kGoalLeadMs;
  std::printf(
      "stamps (medians): the desktop's release %.1f ms after the call, %.1f ms ahead of uinput's; "
      "handed on (medians): %.1f ms after the call, %.1f ms ahead of uinput's\n",
      ours, stamp_lead, read, lead);
  std::printf(
      "goal, the desktop's release stamped at most %.0f ms after the call and handed on at least "
      "%.0f ms ahead of uinput's: %s\n",
      kGoalReleaseMs, kGoalLeadMs, met ? "met" : "not met");
  return met;
}

// Four targets around the surface's middle, visited in turn, so every click
// really moves the pointer and each device's own position changes too (the
// kernel drops an absolute value equal to the device's last one).
std::vector<ScreenPoint> Targets(const DesktopBox& surface) {
  const ScreenPoint centre{surface.left + surface.width / 2, surface.top + surface.height / 2};
  return {{centre.x - 150, centre.y - 80},
          {centre.x + 150, centre.y - 80},
          {centre.x + 150, centre.y + 80},
          {centre.x - 150, centre.y + 80}};
}

int RunBench(WevStream& wev, const Options& options, WaylandDesktopInput& desktop,
             WaylandDesktopInput& uinput) {
  std::vector<Route> routes;
  routes.push_back({"desktop's pointer (libei)", desktop});
  routes.push_back({"uinput", uinput});
  const std::vector<ScreenPoint> targets = Targets(options.surface);
  Bench bench(wev, options);
  std::size_t next = 0;
  for (int run = -kWarmUpRuns; run < options.runs; ++run) {
    for (Route& route : routes) {
      bench.Click(route, targets[next++ % targets.size()], run >= 0);
    }
  }
  std::printf(
      "move-and-click, the routes taking turns; %d timed clicks of each after %d warm-up "
      "clicks, %d ms pause before each\n",
      options.runs, kWarmUpRuns, options.pause_ms);
  PrintFigures(routes, options.runs);
  const bool met = Judge(routes[0], routes[1]);
  const bool all = std::ranges::all_of(routes, [&](const Route& route) {
    return route.release_ms.size() == static_cast<std::size_t>(options.runs);
  });
  return met && all ? 0 : 2;
}

const char* OutcomeName(RemoteDesktopPortal::Outcome outcome) {
  switch (outcome) {
    case RemoteDesktopPortal::Outcome::Connected:
      return "connected";
    case RemoteDesktopPortal::Outcome::Refused:
      return "refused by the user";
    case RemoteDesktopPortal::Outcome::Failed:
      return "failed";
    case RemoteDesktopPortal::Outcome::NoPortal:
      return "no RemoteDesktop portal with ConnectToEIS";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s --wev FIFO --box L,T,W,H --surface X,Y,W,H [--runs N] [--pause MS] "
                 "[--wev-log FILE] [--patience S]\n",
                 argv[0]);
    return 2;
  }
  if (options.surface.width < 400 || options.surface.height < 200) {
    std::fprintf(stderr, "wev's surface is too small for the targets: %dx%d\n",
                 options.surface.width, options.surface.height);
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

  NoticeBoard notices;
  notices.Listen(
      [](const std::string& text) { std::fprintf(stderr, "notice: %s\n", text.c_str()); });
  WaylandDesktopInput uinput(options.box, notices);
  if (!uinput.AwaitPointer()) {
    std::fprintf(stderr, "no virtual pointer: /dev/uinput could not be used\n");
    return 1;
  }
  // The desktop's pointer outlives the desktop input that uses it.
  std::shared_ptr<EiPointer> pointer;
  WaylandDesktopInput desktop(options.box, notices, {}, UinputPointerFactory(),
                              WaylandDesktopInput::Route::Undecided);

  const RemoteDesktopToken token(
      RemoteDesktopToken::DefaultFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
  PortalConnection connection;
  PortalRegistry registry(connection.Bus(), kProgramAppId);
  const auto fail = [&app](const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    app.exit(1);
  };
  const auto run = [&] {
    desktop.RouteThroughDesktop(pointer);
    std::fflush(stdout);
    app.exit(RunBench(wev, options, desktop, uinput));
  };
  RemoteDesktopPortal portal(
      connection.Bus(), token.Read(),
      {.asking =
           [] {
             std::printf("the desktop may now ask in its dialog\n");
             std::fflush(stdout);
           },
       .done =
           [&](RemoteDesktopPortal::Outcome outcome, UniqueFd socket) {
             if (outcome != RemoteDesktopPortal::Outcome::Connected) {
               fail(std::string("the desktop's pointer: ") + OutcomeName(outcome));
               return;
             }
             try {
               pointer = std::make_shared<EiPointer>(
                   std::move(socket),
                   // Not from within the pointer's reading of its socket: each
                   // click reads it again.
                   [&] { QTimer::singleShot(0, &app, run); },
                   [&] { fail("the desktop ended its pointer's connection"); });
             } catch (const std::exception& error) {
               fail(error.what());
             }
           },
       .token =
           [&token](const std::string& kept) {
             if (const std::string error = token.Save(kept); !error.empty()) {
               std::fprintf(stderr, "restore token not kept: %s\n", error.c_str());
             }
           },
       .closed = [&] { fail("the desktop closed the session"); }});
  registry.WhenReady(&portal, [&portal] { portal.Connect(); });
  QTimer::singleShot(std::chrono::seconds(options.patience_s), &app, [&] {
    fail("no pointer from the desktop in time: was its dialog answered?");
  });
  return app.exec();
}
