// One move-and-click, timed until another X client has seen the button go up,
// three ways in the same run: through our X11 desktop (with the wait of no
// time the runner makes after it), through libxdo, and through one xdotool
// process; beside them the least XTest can do, the three requests written at
// once, as a floor. The methods in this process take turns run by run, so a
// slow moment of the machine falls on all of them alike; the xdotool runs
// follow, since each exit leaves the server a client to tear down.
// Every click comes after a pause (5 ms unless told), as the runner's clicks
// do: a back-to-back loop would measure a server and listener never asleep.
//
// Usage: x11_click_bench [RUNS] [XDOTOOL_RUNS] [PAUSE_MS]
//        (200, RUNS and 5 unless told; needs DISPLAY)
#include "desktop/x11/X11DesktopInput.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// The header declares C functions without saying so.
extern "C" {
#include <xdo.h>
}

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindowX = 100;
constexpr int kWindowY = 100;
constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 300;
// Two targets inside the window, taken in turn, so every run really moves.
constexpr ScreenPoint kTargets[] = {{200, 180}, {420, 320}};
constexpr int kTimeoutMs = 2000;
constexpr int kWarmUpRuns = 10;

// A client of its own, as the clicked program would be: its window bypasses
// the window manager, so nothing but the server stands between click and event.
class Listener {
 public:
  Listener() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) {
      return;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), kWindowX, kWindowY, kWindowWidth,
                            kWindowHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(display_, window_);
    XEvent event;
    do {
      XNextEvent(display_, &event);
    } while (event.type != MapNotify);
  }
  ~Listener() {
    if (display_ != nullptr) {
      XCloseDisplay(display_);
    }
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  bool Ready() const { return display_ != nullptr; }

  // Leftovers of a run that timed out must not end the next one early.
  void Drain() {
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }

  // Blocks until the next button release reaches this client; its root point,
  // or nothing when none came in time.
  std::optional<ScreenPoint> AwaitRelease() {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    for (;;) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ButtonRelease) {
          return ScreenPoint{event.xbutton.x_root, event.xbutton.y_root};
        }
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        return std::nullopt;
      }
      pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
      poll(&descriptor, 1, static_cast<int>(left));
    }
  }

 private:
  Display* display_;
  Window window_ = 0;
};

struct Method {
  const char* name;
  std::function<bool(ScreenPoint)> click;  // false when the click could not be issued
  int runs;
  std::vector<double> milliseconds;
  int misses = 0;  // no release in time, one at another point, or xdotool failed
};

// The child's id lands in `child`, to be reaped once the clock has stopped.
bool SpawnXdotool(ScreenPoint point, pid_t& child) {
  const std::string x = std::to_string(point.x);
  const std::string y = std::to_string(point.y);
  std::string arguments[] = {"xdotool", "mousemove", x, y, "click", "--delay", "0", "1"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  if (posix_spawnp(&child, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
    child = 0;
    return false;
  }
  return true;
}

// Times one click of the method; a spawned xdotool is reaped after the clock
// stops, as the clicked program does not wait for it to exit either.
void RunOnce(Listener& listener, Method& method, pid_t& child, ScreenPoint target,
             std::chrono::milliseconds pause, bool record) {
  listener.Drain();
  std::this_thread::sleep_for(pause);
  child = 0;
  const Clock::time_point start = Clock::now();
  const bool issued = method.click(target);
  const std::optional<ScreenPoint> seen =
      issued ? listener.AwaitRelease() : std::optional<ScreenPoint>{};
  const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  bool exited_well = true;
  if (child > 0) {
    int status = 0;
    exited_well =
        waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  if (!record) {
    return;
  }
  if (!seen || seen->x != target.x || seen->y != target.y || !exited_well) {
    ++method.misses;
    return;
  }
  method.milliseconds.push_back(elapsed);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int xdotool_runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : runs;
  const std::chrono::milliseconds pause{argc > 3 ? std::max(0, std::atoi(argv[3])) : 5};

  Listener listener;
  Display* ours_display = XOpenDisplay(nullptr);
  Display* floor_display = XOpenDisplay(nullptr);
  xdo_t* xdo = xdo_new(nullptr);
  if (!listener.Ready() || ours_display == nullptr || floor_display == nullptr || xdo == nullptr) {
    std::fprintf(stderr, "x11_click_bench: cannot open the X display (is DISPLAY set?)\n");
    return 1;
  }
  X11DesktopInput ours(ours_display);

  std::vector<Method> methods;
  methods.push_back({"X11DesktopInput",
                     [&ours](ScreenPoint point) {
                       ours.MoveCursor(point);
                       ours.SendButton(MouseButton::LeftDown);
                       ours.SendButton(MouseButton::LeftUp);
                       // The runner waits after every entry, and the wait is
                       // where the round trip is made.
                       ours.Wait(0);
                       return true;
                     },
                     runs,
                     {}});
  methods.push_back({"libxdo",
                     [xdo](ScreenPoint point) {
                       return xdo_move_mouse(xdo, point.x, point.y, 0) == XDO_SUCCESS &&
                              xdo_click_window(xdo, CURRENTWINDOW, 1) == XDO_SUCCESS;
                     },
                     runs,
                     {}});
  methods.push_back({"XTest, one write",
                     [floor_display](ScreenPoint point) {
                       XTestFakeMotionEvent(floor_display, 0, point.x, point.y, CurrentTime);
                       XTestFakeButtonEvent(floor_display, 1, True, CurrentTime);
                       XTestFakeButtonEvent(floor_display, 1, False, CurrentTime);
                       XFlush(floor_display);
                       return true;
                     },
                     runs,
                     {}});
  pid_t child = 0;
  methods.push_back({"xdotool process",
                     [&child](ScreenPoint point) { return SpawnXdotool(point, child); },
                     xdotool_runs,
                     {}});

  const std::size_t process_method = methods.size() - 1;
  for (int run = -kWarmUpRuns; run < runs; ++run) {
    for (std::size_t index = 0; index < process_method; ++index) {
      RunOnce(listener, methods[index], child, kTargets[(run + kWarmUpRuns) % 2], pause, run >= 0);
    }
  }
  for (int run = -kWarmUpRuns; run < xdotool_runs; ++run) {
    RunOnce(listener, methods[process_method], child, kTargets[(run + kWarmUpRuns) % 2], pause,
            run >= 0);
  }

  std::printf(
      "move-and-click until a listening client saw the release, %lld ms pause before "
      "each, DISPLAY=%s\n",
      static_cast<long long>(pause.count()), DisplayString(ours_display));
  std::printf("%-18s %6s %12s %12s %8s\n", "method", "runs", "median ms", "max ms", "missed");
  for (const Method& method : methods) {
    if (method.milliseconds.empty()) {
      std::printf("%-18s %6d %12s %12s %8d\n", method.name, method.runs, "-", "-", method.misses);
      continue;
    }
    std::printf(
        "%-18s %6d %12.4f %12.4f %8d\n", method.name, method.runs, Median(method.milliseconds),
        *std::max_element(method.milliseconds.begin(), method.milliseconds.end()), method.misses);
  }

  const auto ratio = [&methods](std::size_t of, std::size_t to, bool median) {
    const std::vector<double>& a = methods[of].milliseconds;
    const std::vector<double>& b = methods[to].milliseconds;
    if (a.empty() || b.empty()) {
      return -1.0;
    }
    return median ? Median(a) / Median(b)
                  : *std::max_element(a.begin(), a.end()) / *std::max_element(b.begin(), b.end());
  };
  const double versus_xdo = ratio(0, 1, true);
  const double versus_process = ratio(0, process_method, true);
  std::printf("ours / libxdo:          median %.4f, max %.4f  (goal <= 0.8 on the median: %s)\n",
              versus_xdo, ratio(0, 1, false),
              versus_xdo >= 0 && versus_xdo <= 0.8 ? "met" : "not met");
  std::printf("ours / xdotool process: median %.4f = 1/%.0f  (goal <= 1/50: %s)\n", versus_process,
              versus_process > 0 ? 1.0 / versus_process : 0.0,
              versus_process >= 0 && versus_process <= 1.0 / 50 ? "met" : "not met");

  xdo_free(xdo);
  XCloseDisplay(floor_display);
  XCloseDisplay(ours_display);
  const bool missed = std::any_of(methods.begin(), methods.end(),
                                  [](const Method& method) { return method.misses > 0; });
  return missed ? 2 : 0;
}
