#include "ui/win32/MessageBoxes.h"

#include "desktop/win32/WideText.h"
#include "ui/win32/WorkArea.h"

#include <string>

namespace {

// The box being opened on this thread. A hook has no argument of its own, and
// boxes may nest: each call keeps its own context and restores the outer one.
struct BoxContext {
  HHOOK hook = nullptr;
  std::wstring button;
  bool placed = false;
};
thread_local BoxContext* t_box = nullptr;

bool IsDialogBox(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wstring_view(name) == L"#32770";
}

LRESULT CALLBACK OnBoxActivate(int code, WPARAM wparam, LPARAM lparam) {
  BoxContext* context = t_box;
  const HHOOK hook = context != nullptr ? context->hook : nullptr;
  if (code == HCBT_ACTIVATE && context != nullptr && !context->placed) {
    const auto box = reinterpret_cast<HWND>(wparam);
    if (IsDialogBox(box)) {
      context->placed = true;
      CentreInWorkArea(box);
      if (!context->button.empty()) {
        SetDlgItemTextW(box, IDOK, context->button.c_str());
      }
    }
  }
  return CallNextHookEx(hook, code, wparam, lparam);
}

class ScopedBoxHook {
 public:
  explicit ScopedBoxHook(BoxContext& context) : outer_(t_box) {
    context.hook = SetWindowsHookExW(WH_CBT, OnBoxActivate, nullptr, GetCurrentThreadId());
    t_box = &context;
  }
  ~ScopedBoxHook() {
    if (t_box->hook != nullptr) {
      UnhookWindowsHookEx(t_box->hook);
    }
    t_box = outer_;
  }
  ScopedBoxHook(const ScopedBoxHook&) = delete;
  ScopedBoxHook& operator=(const ScopedBoxHook&) = delete;

 private:
  BoxContext* outer_;
};

}  // namespace

void ShowMessageBox(HWND owner, const MessageBoxRequest& box) {
  BoxContext context;
  context.button = Widen(box.button);
  const ScopedBoxHook hook(context);
  UINT flags = MB_OK;
  if (box.icon == BoxIcon::Error) {
    flags |= MB_ICONERROR;
  }
  MessageBoxW(owner, Widen(box.text).c_str(), Widen(box.caption).c_str(), flags);
}
