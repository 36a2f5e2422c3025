#include "desktop/win32/Win32DesktopInput.h"

#include <windows.h>

#include <timeapi.h>

namespace {

// Windows 11 lowers the timer resolution of processes whose windows are
// occluded, and the clicker's window is normally hidden behind the one it
// clicks. Looked up at run time: older systems and Wine may not have it.
void KeepTimerResolutionWhenOccluded() {
  struct PowerThrottlingState {
    ULONG Version;
    ULONG ControlMask;
    ULONG StateMask;
  };
  constexpr ULONG kIgnoreTimerResolution = 0x4;
  constexpr int kProcessPowerThrottling = 4;  // PROCESS_INFORMATION_CLASS value
  using SetProcessInformationFn = BOOL(WINAPI*)(HANDLE, int, LPVOID, DWORD);

  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) {
    return;
  }
  const auto set_information = reinterpret_cast<SetProcessInformationFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessInformation")));
  if (set_information == nullptr) {
    return;
  }
  PowerThrottlingState state{1, kIgnoreTimerResolution, 0};
  // Not examined: without it the waits are only coarser, never wrong.
  set_information(GetCurrentProcess(), kProcessPowerThrottling, &state, sizeof state);
}

// The default timer granularity of about 15.6 ms would make an 800 ms pause a
// whole tick late; 1 ms is asked for only while a wait lasts.
class FineTimerResolution {
 public:
  FineTimerResolution() : granted_(timeBeginPeriod(1) == TIMERR_NOERROR) {}
  ~FineTimerResolution() {
    if (granted_) {
      timeEndPeriod(1);
    }
  }
  FineTimerResolution(const FineTimerResolution&) = delete;
  FineTimerResolution& operator=(const FineTimerResolution&) = delete;

 private:
  bool granted_;
};

}  // namespace

Win32DesktopInput::Win32DesktopInput() {
  KeepTimerResolutionWhenOccluded();
}

void Win32DesktopInput::MoveCursor(ScreenPoint point) {
  // The result is not examined: a point off every monitor is clamped by the system.
  SetCursorPos(point.x, point.y);
}

std::optional<ScreenPoint> Win32DesktopInput::ReadCursor() {
  POINT point{};
  if (!GetCursorPos(&point)) {
    return std::nullopt;
  }
  return ScreenPoint{point.x, point.y};
}

void Win32DesktopInput::SendButton(MouseButton transition) {
  mouse_event(static_cast<DWORD>(transition), 0, 0, 0, 0);
}

void Win32DesktopInput::Wait(std::uint32_t milliseconds) {
  const FineTimerResolution fine;
  Sleep(milliseconds);
}
