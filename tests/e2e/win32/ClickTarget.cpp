// A window that logs every mouse button message it receives, one line each:
// "<message> <screen x> <screen y> <message time in ms>", in the screen's own
// pixels at any DPI. The first argument is the log file. It signals the ready
// event once it is on screen.
#include "ClickTargetLayout.h"

#include <windows.h>

#include <shellapi.h>
#include <windowsx.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

std::ofstream* g_log = nullptr;

const char* ButtonMessageName(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
      return "LBUTTONDOWN";
    case WM_LBUTTONUP:
      return "LBUTTONUP";
    case WM_LBUTTONDBLCLK:
      return "LBUTTONDBLCLK";
    case WM_RBUTTONDOWN:
      return "RBUTTONDOWN";
    case WM_RBUTTONUP:
      return "RBUTTONUP";
    case WM_RBUTTONDBLCLK:
      return "RBUTTONDBLCLK";
    default:
      return nullptr;
  }
}

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (const char* name = ButtonMessageName(message)) {
    POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ClientToScreen(window, &point);
    // Flushed at once: the test reads the file after closing the window.
    *g_log << name << ' ' << point.x << ' ' << point.y << ' ' << GetMessageTime() << std::endl;
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Windows scales the window of a process that is not DPI aware, and hands it
// coordinates in 96 DPI units; the program's points are the screen's pixels.
// The result is not examined: Wine 8 has made every process per-monitor aware
// already (it refuses any change) and does not know V2.
void BecomePerMonitorAware() {
  using SetAwarenessFn = BOOL(WINAPI*)(HANDLE);
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto set_awareness = reinterpret_cast<SetAwarenessFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
  if (set_awareness != nullptr) {
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, which this Windows version's
    // headers leave out.
    set_awareness(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));
  }
}

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  std::unique_ptr<LPWSTR, decltype(&LocalFree)> argv(CommandLineToArgvW(GetCommandLineW(), &argc),
                                                     &LocalFree);
  if (argc < 2) {
    return 2;
  }
  std::ofstream log(argv.get()[1], std::ios::trunc);
  if (!log) {
    return 3;
  }
  g_log = &log;
  BecomePerMonitorAware();

  WNDCLASSW window_class{};
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = TargetProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = click_target::kWindowClass;
  RegisterClassW(&window_class);

  HWND window = CreateWindowExW(WS_EX_TOPMOST, click_target::kWindowClass, L"Click target",
                                WS_POPUP | WS_VISIBLE, click_target::kLeft, click_target::kTop,
                                click_target::kWidth, click_target::kHeight, nullptr, nullptr,
                                instance, nullptr);
  if (window == nullptr) {
    return 4;
  }
  UpdateWindow(window);
  SetForegroundWindow(window);

  const std::unique_ptr<void, HandleCloser> ready(
      OpenEventW(EVENT_MODIFY_STATE, FALSE, click_target::kReadyEvent));
  if (ready) {
    SetEvent(ready.get());
  }

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
