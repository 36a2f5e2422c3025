// One control's native window driven by its peer alone, with a host of the
// test's own in place of the backend.
#include "desktop/VirtualClock.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/ListBox.h"
#include "ui/headless/HeadlessBackend.h"
#include "ui/win32/PeerHost.h"
#include "ui/win32/Win32Handles.h"
#include "ui/win32/Win32Peer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "{" << rect.left << ", " << rect.top << ", " << rect.width << ", " << rect.height << "}";
}

namespace {

// A form at 144 DPI whatever the screen's: the peer must take its scale from
// the host, never from the system.
class StandInHost final : public PeerHost {
 public:
  int Scale(int pixels) const override { return MulDiv(pixels, 144, 96); }
  UINT Dpi() const override { return 144; }
  HFONT Font() const override { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
  HWND FormWindow() const override { return form; }
  void FocusWhenActivated(HWND window) override { focus_on_activate = window; }

  HWND form = nullptr;
  HWND focus_on_activate = nullptr;
};

class Win32PeerAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    form.reset(CreateWindowExW(0, L"STATIC", L"form", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_NE(form.get(), nullptr);
    host.form = form.get();
  }

  // The control's window, made as the backend makes it: in place, then
  // handed to a peer that brings it up to the control's state.
  HWND MakeWindow(TControl& control, const wchar_t* window_class, DWORD style = 0) {
    HWND window = CreateWindowExW(0, window_class, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 1, 1,
                                  form.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
    auto peer = std::make_unique<Win32Peer>(host, control, window);
    Win32Peer& added = *peer;
    control.Attach(std::move(peer));
    added.Initialize();
    return window;
  }

  // The window's place and size in its form's client area.
  static Rect PlaceOf(HWND window) {
    RECT area{};
    GetWindowRect(window, &area);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&area), 2);
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
  }

  // Controls belong to an application; its loop never runs here.
  VirtualClock clock;
  HeadlessBackend backend{clock};
  TApplication app{backend};
  StandInHost host;
  UniqueWindow form;
};

TEST_F(Win32PeerAlone, AControlLiesAtItsBoundsInTheHostsScale) {
  TButton button(app, "Button1", nullptr);
  TListBox list(app, "ListBox1", nullptr);
  list.SetItemHeight(16);
  HWND button_window = MakeWindow(button, L"BUTTON");
  HWND list_window = MakeWindow(list, L"LISTBOX", LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT);

  button.SetBounds({10, 20, 80, 24});
  list.SetBounds({100, 40, 120, 64});

  EXPECT_EQ(PlaceOf(button_window), (Rect{15, 30, 120, 36}));
  EXPECT_EQ(PlaceOf(list_window), (Rect{150, 60, 180, 96}));
  EXPECT_EQ(SendMessageW(list_window, LB_GETITEMHEIGHT, 0, 0), 24);
}

TEST_F(Win32PeerAlone, FocusIsTakenOnTheActiveFormAndElseLeftToItsActivation) {
  TButton button(app, "Button1", nullptr);
  HWND button_window = MakeWindow(button, L"BUTTON");
  ASSERT_NE(GetActiveWindow(), form.get());

  button.SetFocus();
  EXPECT_EQ(host.focus_on_activate, button_window);
  EXPECT_NE(GetFocus(), button_window);
  EXPECT_NE(GetActiveWindow(), form.get()) << "a form in the background was raised";

  host.focus_on_activate = nullptr;
  ShowWindow(form.get(), SW_SHOW);
  SetForegroundWindow(form.get());
  ASSERT_EQ(GetActiveWindow(), form.get());

  button.SetFocus();
  EXPECT_EQ(GetFocus(), button_window);
  EXPECT_EQ(host.focus_on_activate, nullptr);
}

}  // namespace
