// From an F9 press to the main window's status bar reading "stopped", with no
// click tick running, against a bare window that only notes its WM_HOTKEY.
// Under Wine a hot key fires only while a Wine window has the X keyboard
// focus: run it on a display with a window manager (scripts/with-xvfb.sh).
//
// Usage: hot_key_latency_bench.exe [ROUNDS]   (50 unless told)
// The keys are injected with SendInput, which Wine runs through the same hot
// key table as a key from X.
#include "program/win32/Win32FormServices.h"
#include "ui/Application.h"
#include "ui/Unit1.h"
#include "ui/win32/Win32Backend.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr WORD kF9 = 0x78;
constexpr int kBareHotKeyId = 1;
constexpr DWORD kRoundTimeoutMs = 2000;

bool bare_hot_key = false;

double NowMs() {
  static const double ticks_per_ms = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / ticks_per_ms;
}

void PressF9() {
  INPUT inputs[2]{};
  inputs[0].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = kF9;
  inputs[1] = inputs[0];
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof(INPUT));
}

// The program's own loop does this; the bare window gets the same treatment
// so only the handlers differ.
void DispatchOne(MSG& message, HWND dialog) {
  if (dialog != nullptr && IsDialogMessageW(dialog, &message)) {
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// Pumps until done() holds or the deadline passes; waits for messages rather
// than spinning, so the process under test keeps the core it would have.
bool PumpUntil(HWND dialog, double deadline_ms, const std::function<bool()>& done) {
  MSG message;
  for (;;) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchOne(message, dialog);
      if (done()) {
        return true;
      }
    }
    if (done()) {
      return true;
    }
    const double left = deadline_ms - NowMs();
    if (left <= 0) {
      return false;
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left) + 1, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

void PumpFor(HWND dialog, double ms) {
  PumpUntil(dialog, NowMs() + ms, [] { return false; });
}

// The window must be foreground (and, under Wine, hold the X focus) for the
// key to reach the hot key table.
bool Activate(HWND window, HWND dialog) {
  for (int attempt = 0; attempt < 20 && GetForegroundWindow() != window; ++attempt) {
    SetForegroundWindow(window);
    SetActiveWindow(window);
    PumpFor(dialog, 50);
  }
  PumpFor(dialog, 200);
  return GetForegroundWindow() == window;
}

struct Figures {
  std::vector<double> latencies;
  int missed = 0;
};

// One round: reset, press, wait for the handler's mark.
Figures Measure(int rounds, HWND dialog, const std::function<void()>& reset,
                const std::function<bool()>& handled) {
  Figures figures;
  for (int round = 0; round < rounds; ++round) {
    reset();
    // Lets the previous key-up and any repaint settle before the next press.
    PumpFor(dialog, 30);
    const double start = NowMs();
    PressF9();
    if (PumpUntil(dialog, start + kRoundTimeoutMs, handled)) {
      figures.latencies.push_back(NowMs() - start);
    } else {
      ++figures.missed;
    }
  }
  return figures;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_HOTKEY && wparam == kBareHotKeyId) {
    bare_hot_key = true;
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The least a program does to answer F9: its own window, the key registered,
// a flag set.
std::optional<Figures> MeasureBare(int rounds) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = BareProc;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"HotKeyBaseline";
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, L"HotKeyBaseline", L"Hot key baseline", WS_OVERLAPPEDWINDOW, 100,
                                100, 347, 455, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  if (!RegisterHotKey(window, kBareHotKeyId, 0, kF9)) {
    std::fprintf(stderr, "baseline: F9 is taken\n");
    DestroyWindow(window);
    return std::nullopt;
  }
  if (!Activate(window, nullptr)) {
    std::fprintf(stderr, "baseline: the window did not become the foreground window\n");
  }
  Figures figures = Measure(
      rounds, nullptr, [] { bare_hot_key = false; }, [] { return bare_hot_key; });
  UnregisterHotKey(window, kBareHotKeyId);
  DestroyWindow(window);
  PumpFor(nullptr, 50);
  return figures;
}

// Also times the status bar's SetText alone, the part of the handler a bare
// window does not pay.
Figures MeasureProgram(int rounds, std::vector<double>& set_text_ms) {
  Win32Backend backend(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
  TApplication app(backend);
  app.Initialize();
  Win32FormServices services(backend);
  TForm1 form(app, services.Get());
  app.CreateForm(form);
  // The cursor tracker stays on, as in the program at rest; the click timer is off.
  const HWND window = backend.FormWindow();
  if (!Activate(window, window)) {
    std::fprintf(stderr, "program: the window did not become the foreground window\n");
  }
  Figures figures = Measure(
      rounds, window, [&form] { form.StatusBar1.SetText("x"); },
      [&form] { return form.StatusBar1.Text() == kStoppedText; });
  for (int round = 0; round < rounds; ++round) {
    form.StatusBar1.SetText("x");
    PumpFor(window, 5);
    const double start = NowMs();
    form.StatusBar1.SetText(kStoppedText);
    set_text_ms.push_back(NowMs() - start);
  }
  form.Close();
  PumpFor(nullptr, 50);
  return figures;
}

void Report(const char* name, const Figures& figures) {
  std::printf("%-22s median %7.3f ms  max %7.3f ms  (%zu rounds, %d missed)\n", name,
              Median(figures.latencies), Max(figures.latencies), figures.latencies.size(),
              figures.missed);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  // Alone on the process's thread the program would not share F9 with the
  // baseline: the bare window holds it first, then gives it back.
  const auto bare = MeasureBare(rounds);
  std::vector<double> set_text_ms;
  const Figures program = MeasureProgram(rounds, set_text_ms);
  if (!bare) {
    return 1;
  }
  std::printf(
      "F9 to handled, injected with SendInput, timed from just before the call, %d rounds\n",
      rounds);
  Report("program (status bar)", program);
  Report("baseline (flag)", *bare);
  if (!bare->latencies.empty() && !program.latencies.empty()) {
    std::printf("ratio                  median %.2f  max %.2f\n",
                Median(program.latencies) / Median(bare->latencies),
                Max(program.latencies) / Max(bare->latencies));
  }
  std::printf("of which the status bar's SetText alone: median %.3f ms, max %.3f ms\n",
              Median(set_text_ms), Max(set_text_ms));
  const bool all_handled = bare->missed == 0 && program.missed == 0;
  std::printf("goal: program handles a press within 20 ms: %s\n",
              all_handled && Max(program.latencies) <= 20.0 ? "met" : "not met");
  return all_handled ? 0 : 1;
}
