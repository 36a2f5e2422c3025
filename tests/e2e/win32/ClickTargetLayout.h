#pragma once

// Where the click target sits on the screen, shared by the target program and
// the tests that aim at it. The window is a popup, so its client area is the rect.
namespace click_target {
inline constexpr wchar_t kWindowClass[] = L"VardelinClickTarget";
inline constexpr wchar_t kReadyEvent[] = L"VardelinClickTargetReady";
inline constexpr int kLeft = 200;
inline constexpr int kTop = 150;
inline constexpr int kWidth = 480;
inline constexpr int kHeight = 360;
}  // namespace click_target
