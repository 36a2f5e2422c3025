#include "ui/win32/Win32Backend.h"

#include "desktop/win32/ProgramPath.h"
#include "desktop/win32/WideText.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/Timer.h"
#include "ui/UiTexts.h"
#include "ui/win32/DpiFunctions.h"
#include "ui/win32/MessageBoxes.h"
#include "ui/win32/PictureAccessible.h"
#include "ui/win32/Win32Peer.h"
#include "ui/win32/WorkArea.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr wchar_t kAppClass[] = L"VardelinApp";
constexpr wchar_t kFormClass[] = L"VardelinForm";
constexpr wchar_t kPanelClass[] = L"VardelinPanel";
constexpr wchar_t kImageClass[] = L"VardelinImage";
constexpr int kProgramIconId = 1;
constexpr int kWindowIconId = 2;

// Every window of ours keeps its backend and its control in its extra bytes.
constexpr int kBackendSlot = 0;
constexpr int kControlSlot = sizeof(LONG_PTR);

struct CreateParams {
  Win32Backend* backend;
  TControl* control;
};

COLORREF ToColorRef(std::uint32_t rgb) {
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// What a launcher asks for with "start minimised".
bool IsMinimizeCommand(int show_command) {
  return show_command == SW_SHOWMINIMIZED || show_command == SW_MINIMIZE ||
         show_command == SW_SHOWMINNOACTIVE || show_command == SW_FORCEMINIMIZE;
}

}  // namespace

LRESULT CALLBACK VardelinWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    const auto* params = static_cast<CreateParams*>(create->lpCreateParams);
    SetWindowLongPtrW(window, kBackendSlot, reinterpret_cast<LONG_PTR>(params->backend));
    SetWindowLongPtrW(window, kControlSlot, reinterpret_cast<LONG_PTR>(params->control));
  }
  auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, kBackendSlot));
  if (backend == nullptr) {
    return DefWindowProcW(window, message, wparam, lparam);
  }
  auto* control = reinterpret_cast<TControl*>(GetWindowLongPtrW(window, kControlSlot));
  return backend->Handle(window, control, message, wparam, lparam);
}

Win32Backend::Win32Backend(HINSTANCE instance, int show_command)
    : instance_(instance), show_command_(show_command) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  program_icon_.reset(static_cast<HICON>(
      LoadImageW(instance_, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, 32, 32, 0)));
  window_icon_small_.reset(static_cast<HICON>(
      LoadImageW(instance_, MAKEINTRESOURCEW(kWindowIconId), IMAGE_ICON, 16, 16, 0)));
  window_icon_big_.reset(static_cast<HICON>(
      LoadImageW(instance_, MAKEINTRESOURCEW(kWindowIconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));

  for (const wchar_t* name : {kAppClass, kFormClass, kPanelClass, kImageClass}) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = VardelinWindowProc;
    window_class.cbWndExtra = 2 * sizeof(LONG_PTR);
    window_class.hInstance = instance_;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = name;
    RegisterClassExW(&window_class);
  }

  CreateParams params{this, nullptr};
  // A visible window of no size: it is the taskbar button, never drawn.
  app_window_.reset(CreateWindowExW(0, kAppClass, L"",
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                                    nullptr, nullptr, instance_, &params));
  SendMessageW(app_window_.get(), WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(program_icon_.get()));
  SendMessageW(app_window_.get(), WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(program_icon_.get()));
}

Win32Backend::~Win32Backend() {
  for (TTimer* timer : timers_) {
    KillTimer(app_window_.get(), reinterpret_cast<UINT_PTR>(timer));
  }
}

void Win32Backend::Initialize() {
  com_ = std::make_unique<ComApartment>();
}

std::string Win32Backend::ExePath() {
  return ProgramPath();
}

namespace {

std::vector<unsigned char> ResourceBytes(HINSTANCE instance, HRSRC found) {
  if (found == nullptr) {
    return {};
  }
  const HGLOBAL loaded = LoadResource(instance, found);
  const auto* data = static_cast<const unsigned char*>(LockResource(loaded));
  if (data == nullptr) {
    return {};
  }
  return {data, data + SizeofResource(instance, found)};
}

BOOL CALLBACK CollectResourceName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
  if (!IS_INTRESOURCE(name)) {
    reinterpret_cast<std::vector<std::wstring>*>(found)->emplace_back(name);
  }
  return TRUE;
}

}  // namespace

std::vector<NamedResource> Win32Backend::StyleResources() {
  std::vector<std::wstring> names;
  EnumResourceNamesW(instance_, L"UISTYLE", CollectResourceName,
                     reinterpret_cast<LONG_PTR>(&names));
  std::vector<NamedResource> styles;
  for (const auto& name : names) {
    styles.push_back({Narrow(name), ResourceBytes(instance_, FindResourceW(instance_, name.c_str(),
                                                                           L"UISTYLE"))});
  }
  return styles;
}

std::vector<unsigned char> Win32Backend::BannerPicture() {
  return ResourceBytes(instance_, FindResourceW(instance_, L"BANNER", MAKEINTRESOURCEW(10)));
}

void Win32Backend::ApplyStyle(const StylePalette& palette) {
  palette_ = palette;
  window_brush_.reset(CreateSolidBrush(ToColorRef(palette.window)));
  control_brush_.reset(CreateSolidBrush(ToColorRef(palette.control)));
  tab_brush_.reset(CreateSolidBrush(ToColorRef(palette.tab)));
  status_brush_.reset(CreateSolidBrush(ToColorRef(palette.status)));
  frame_shadow_brush_.reset(CreateSolidBrush(ToColorRef(palette.frame_shadow)));
  frame_light_brush_.reset(CreateSolidBrush(ToColorRef(palette.frame_light)));
}

void Win32Backend::SetTitle(const std::string& title) {
  SetWindowTextW(app_window_.get(), Widen(title).c_str());
}

int Win32Backend::CharacterHeight() const {
  return Scale(form_ != nullptr ? form_->FontHeight() : 12);
}

void Win32Backend::MakeFont() {
  const std::wstring face = Widen(form_ != nullptr ? form_->FontName() : std::string("宋体"));
  LOGFONTW font{};
  // A negative height asks for the character height, without internal leading.
  font.lfHeight = -CharacterHeight();
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = ANSI_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
  font_.reset(CreateFontIndirectW(&font));
}

void Win32Backend::Realize(TForm& form) {
  form_ = &form;
  CreateParams params{this, &form};
  constexpr DWORD kStyle =
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  form_window_ = CreateWindowExW(
      WS_EX_CONTROLPARENT, kFormClass, Widen(form.AssignedText()).c_str(), kStyle, CW_USEDEFAULT,
      CW_USEDEFAULT, 100, 100, app_window_.get(), nullptr, instance_, &params);
  SendMessageW(form_window_, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(window_icon_small_.get()));
  SendMessageW(form_window_, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(window_icon_big_.get()));
  controls_[form_window_] = &form;
  form.Attach(std::make_unique<Win32Peer>(*this, form, form_window_));

  dpi_ = WindowDpi(form_window_);
  MakeFont();
  CreateChildren(form, form_window_);
  Place(form);

  CentreInWorkArea(form_window_);
}

void Win32Backend::CreateChildren(TControl& parent, HWND parent_window) {
  // Creation order is the z-order, which is the tab order within a parent.
  std::vector<TControl*> children = parent.Children();
  std::stable_sort(children.begin(), children.end(), [](TControl* a, TControl* b) {
    const int ka = a->TabOrder() >= 0 ? a->TabOrder() : INT_MAX;
    const int kb = b->TabOrder() >= 0 ? b->TabOrder() : INT_MAX;
    return ka < kb;
  });
  // Auto option buttons uncheck the others of their group, which runs from one
  // WS_GROUP control to the next in z-order: so the group starts at the first
  // option and ends after the last, whatever lies between.
  std::size_t first_radio = children.size();
  std::size_t last_radio = children.size();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i]->Kind() == ControlKind::RadioButton) {
      first_radio = std::min(first_radio, i);
      last_radio = i;
    }
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    const bool group_start =
        i == 0 || i == first_radio || (last_radio < children.size() && i == last_radio + 1);
    HWND window = CreateNative(*children[i], parent_window, group_start ? WS_GROUP : 0);
    CreateChildren(*children[i], window);
  }
}

HWND Win32Backend::CreateNative(TControl& control, HWND parent, DWORD group_style) {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | group_style;
  if (control.Visible()) {
    style |= WS_VISIBLE;
  }
  if (control.TabStop()) {
    style |= WS_TABSTOP;
  }
  DWORD ex_style = 0;
  const wchar_t* window_class = nullptr;
  switch (control.Kind()) {
    case ControlKind::Edit:
      window_class = L"EDIT";
      style |= ES_AUTOHSCROLL;
      if (control.Edges() == EdgeStyle::BevelOnly) {
        ex_style |= WS_EX_STATICEDGE;
      } else if (control.Edges() == EdgeStyle::Border) {
        style |= WS_BORDER;
      }
      break;
    case ControlKind::Label:
      window_class = L"STATIC";
      // Notifying statics are not transparent to the mouse: a move over a
      // label belongs to the label, not to the box under it.
      style |= SS_LEFT | SS_NOPREFIX | SS_NOTIFY;
      break;
    case ControlKind::Button:
      window_class = L"BUTTON";
      style |= BS_PUSHBUTTON;
      break;
    case ControlKind::RadioButton:
      window_class = L"BUTTON";
      style |= BS_AUTORADIOBUTTON;
      break;
    case ControlKind::ListBox:
      window_class = L"LISTBOX";
      style |= LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
      if (control.Edges() == EdgeStyle::BevelOnly) {
        ex_style |= WS_EX_STATICEDGE;
      }
      break;
    case ControlKind::GroupBox:
    case ControlKind::TabSheet:
      window_class = kPanelClass;
      style |= WS_CLIPCHILDREN;
      ex_style |= WS_EX_CONTROLPARENT;
      break;
    case ControlKind::PageControl:
      window_class = WC_TABCONTROLW;
      style |= WS_CLIPCHILDREN;
      ex_style |= WS_EX_CONTROLPARENT;
      break;
    case ControlKind::Image:
      window_class = kImageClass;
      break;
    case ControlKind::StatusBar:
      window_class = STATUSCLASSNAMEW;
      style |= CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
      break;
    case ControlKind::Form:
      return form_window_;
  }
  CreateParams params{this, &control};
  const std::wstring text =
      control.Kind() == ControlKind::TabSheet || control.Kind() == ControlKind::StatusBar
          ? std::wstring()
          : Widen(control.AssignedText());
  // Made at its place and size at once: every call costs a round trip under Wine.
  const Rect bounds = control.Bounds();
  HWND window = CreateWindowExW(ex_style, window_class, text.c_str(), style, Scale(bounds.left),
                                Scale(bounds.top), Scale(bounds.width), Scale(bounds.height),
                                parent, nullptr, instance_, &params);
  controls_[window] = &control;
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  auto peer = std::make_unique<Win32Peer>(*this, control, window);
  Win32Peer& added = *peer;
  control.Attach(std::move(peer));
  added.Initialize();
  if (control.Kind() == ControlKind::Label || control.Kind() == ControlKind::ListBox) {
    Place(control);  // sized to the text, or given its item height
  }
  return window;
}

TControl* Win32Backend::ControlOf(HWND window) const {
  const auto found = controls_.find(window);
  return found == controls_.end() ? nullptr : found->second;
}

void Win32Backend::Place(TControl& control) {
  if (auto* peer = dynamic_cast<Win32Peer*>(control.Peer())) {
    peer->Update(Property::Bounds);
  }
}

void Win32Backend::Show(TForm& form) {
  // Asked for before the form is active, so it is taken when the form is
  // first activated, also after a minimised start: the keyboard starts on a
  // control rather than on the bare form.
  form.FocusFirstTabStop();
  // The first show follows the launcher's wish. A minimised start minimises
  // as the minimise box does; the form shows once the taskbar button is
  // restored.
  if (IsMinimizeCommand(show_command_)) {
    MinimizeToTaskbar();
    return;
  }
  ShowWindow(form_window_, show_command_);
  UpdateWindow(form_window_);
  ShowWindow(app_window_.get(), SW_SHOWNOACTIVATE);
}

void Win32Backend::MinimizeToTaskbar() {
  // The taskbar button first: were the form hidden while the application
  // window is still normal, its activation would come back to the form.
  ShowWindow(app_window_.get(), SW_MINIMIZE);
  // Windows hides an owner's windows when it is minimised, Wine does not:
  // hidden here, the form is in the same state on both.
  if (IsWindowVisible(form_window_)) {
    ShowWindow(form_window_, SW_HIDE);
  }
  form_hidden_ = true;
}

void Win32Backend::ShowHiddenForm() {
  if (std::exchange(form_hidden_, false) && IsWindow(form_window_)) {
    ShowWindow(form_window_, SW_SHOWNA);
  }
}

void Win32Backend::ActivateForm() {
  if (!IsWindow(form_window_) || IsIconic(app_window_.get())) {
    return;
  }
  ShowHiddenForm();
  // A box open on the form was the last window active and takes it back.
  HWND target = GetLastActivePopup(app_window_.get());
  if (target == app_window_.get() || !IsWindowEnabled(target)) {
    target = form_window_;
  }
  // Not while the form goes away: closing it passes the activation here too.
  if (IsWindowVisible(target)) {
    SetForegroundWindow(target);
  }
}

void Win32Backend::RememberFocus() {
  // The focus is still the control's while the form hears it is deactivated.
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(form_window_, focus)) {
    last_focus_ = focus;
  }
}

HWND Win32Backend::FocusOnActivate() {
  if (HWND asked = std::exchange(focus_on_activate_, nullptr); asked != nullptr) {
    return asked;
  }
  if (last_focus_ != nullptr && IsChild(form_window_, last_focus_) &&
      IsWindowVisible(last_focus_) && IsWindowEnabled(last_focus_)) {
    return last_focus_;
  }
  return nullptr;
}

void Win32Backend::Close(TForm&) {
  if (IsWindow(form_window_)) {
    DestroyWindow(form_window_);
  }
}

int Win32Backend::Run(TForm&) {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab and the arrow keys move between the controls as in a dialog.
    if (IsWindow(form_window_) && IsDialogMessageW(form_window_, &message)) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

bool Win32Backend::StartTimer(TTimer& timer) {
  // Setting a timer again under the same id restarts its count.
  if (SetTimer(app_window_.get(), reinterpret_cast<UINT_PTR>(&timer), timer.Interval(), nullptr) ==
      0) {
    return false;
  }
  timers_.insert(&timer);
  return true;
}

void Win32Backend::StopTimer(TTimer& timer) {
  if (timers_.erase(&timer) != 0) {
    KillTimer(app_window_.get(), reinterpret_cast<UINT_PTR>(&timer));
  }
}

void Win32Backend::ShowBox(const MessageBoxRequest& box) {
  ShowMessageBox(IsWindow(form_window_) ? form_window_ : nullptr, box);
}

void Win32Backend::RefreshRadioTabStops(TControl& radio) {
  if (radio.Parent() == nullptr) {
    return;
  }
  // Only the checked option is a tab stop.
  for (TControl* sibling : radio.Parent()->Children()) {
    if (sibling->Kind() != ControlKind::RadioButton) {
      continue;
    }
    if (auto* peer = dynamic_cast<Win32Peer*>(sibling->Peer())) {
      HWND window = peer->Window();
      LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
      style =
          sibling->TabStop() ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
      SetWindowLongPtrW(window, GWL_STYLE, style);
    }
  }
}

LRESULT Win32Backend::OnColour(HWND child, HDC dc, bool is_edit_or_list) {
  TControl* control = ControlOf(child);
  const bool on_tab_page = control != nullptr && control->Parent() != nullptr &&
                           control->Parent()->Kind() != ControlKind::Form;
  if (control != nullptr && control->FontColor()) {
    SetTextColor(dc, ToColorRef(*control->FontColor()));
  } else if (palette_) {
    SetTextColor(dc, ToColorRef(palette_->text));
  }
  if (!palette_) {
    if (!is_edit_or_list) {
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  if (is_edit_or_list) {
    SetBkColor(dc, ToColorRef(palette_->control));
    return reinterpret_cast<LRESULT>(control_brush_.get());
  }
  SetBkMode(dc, TRANSPARENT);
  SetBkColor(dc, ToColorRef(on_tab_page ? palette_->tab : palette_->window));
  return reinterpret_cast<LRESULT>(on_tab_page ? tab_brush_.get() : window_brush_.get());
}

void Win32Backend::PaintPanel(HWND window, TControl& control) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  RECT area{};
  GetClientRect(window, &area);
  HBRUSH fill = palette_ ? tab_brush_.get() : GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &area, fill);
  if (control.Kind() == ControlKind::GroupBox) {
    PaintGroupFrame(dc, area);
  }
  EndPaint(window, &paint);
}

// A group box without caption shows only its etched frame, the top edge half
// a text line down, where a caption would sit on it: a dark line with a light
// one a pixel down and right.
void Win32Backend::PaintGroupFrame(HDC dc, const RECT& area) const {
  const int top = area.top + CharacterHeight() / 2;
  HBRUSH shadow = palette_ ? frame_shadow_brush_.get() : GetSysColorBrush(COLOR_BTNSHADOW);
  HBRUSH light = palette_ ? frame_light_brush_.get() : GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  const RECT light_line{area.left + 1, top + 1, area.right, area.bottom};
  FrameRect(dc, &light_line, light);
  const RECT dark_line{area.left, top, area.right - 1, area.bottom - 1};
  FrameRect(dc, &dark_line, shadow);
}

void Win32Backend::PaintImage(HWND window, TControl& control) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  RECT area{};
  GetClientRect(window, &area);
  auto* peer = dynamic_cast<Win32Peer*>(control.Peer());
  const DecodedPicture* picture = peer != nullptr ? &peer->Picture() : nullptr;
  if (picture != nullptr && picture->bitmap) {
    HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(source, picture->bitmap.get());
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 0, 0, area.right, area.bottom, source, 0, 0, picture->width, picture->height,
               SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  } else {
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  }
  EndPaint(window, &paint);
}

void Win32Backend::OnDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  MakeFont();
  for (auto& [window, control] : controls_) {
    if (window != form_window_) {
      SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    Place(*control);
  }
  // Keep the suggested position; the size follows the client area at the new DPI.
  SetWindowPos(form_window_, nullptr, suggested.left, suggested.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(form_window_, nullptr, TRUE);
}

LRESULT Win32Backend::Handle(HWND window, TControl* control, UINT message, WPARAM wparam,
                             LPARAM lparam) {
  const bool is_app = window == app_window_.get();
  switch (message) {
    case WM_TIMER:
      if (is_app) {
        auto* timer = reinterpret_cast<TTimer*>(wparam);
        if (timers_.contains(timer)) {
          timer->Tick();
        }
        return 0;
      }
      break;
    case WM_COMMAND: {
      TControl* child = ControlOf(reinterpret_cast<HWND>(lparam));
      const WORD code = HIWORD(wparam);
      if (child != nullptr && ((child->Kind() == ControlKind::Button && code == BN_CLICKED) ||
                               (child->Kind() == ControlKind::RadioButton && code == BN_CLICKED) ||
                               (child->Kind() == ControlKind::Label && code == STN_CLICKED))) {
        if (child->Kind() == ControlKind::RadioButton) {
          RefreshRadioTabStops(*child);
        }
        child->App().Dispatch([child] { child->Click(); });
        return 0;
      }
      break;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<NMHDR*>(lparam);
      TControl* child = ControlOf(header->hwndFrom);
      if (child != nullptr && child->Kind() == ControlKind::PageControl &&
          header->code == TCN_SELCHANGE) {
        const int page = static_cast<int>(SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0));
        static_cast<TPageControl*>(child)->SetActivePageIndex(page);
        return 0;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return OnColour(reinterpret_cast<HWND>(lparam), reinterpret_cast<HDC>(wparam), false);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return OnColour(reinterpret_cast<HWND>(lparam), reinterpret_cast<HDC>(wparam), true);
    case WM_SETCURSOR: {
      TControl* under = ControlOf(reinterpret_cast<HWND>(wparam));
      if (under != nullptr && under->Cursor() == CursorShape::HandPoint &&
          LOWORD(lparam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_ERASEBKGND:
      if (control != nullptr &&
          (control->Kind() == ControlKind::GroupBox || control->Kind() == ControlKind::TabSheet ||
           control->Kind() == ControlKind::Image)) {
        return TRUE;  // painted whole in WM_PAINT
      }
      if (window == form_window_) {
        RECT area{};
        GetClientRect(window, &area);
        FillRect(reinterpret_cast<HDC>(wparam), &area,
                 palette_ ? window_brush_.get() : GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
      }
      break;
    case WM_PAINT:
      if (control != nullptr &&
          (control->Kind() == ControlKind::GroupBox || control->Kind() == ControlKind::TabSheet)) {
        PaintPanel(window, *control);
        return 0;
      }
      if (control != nullptr && control->Kind() == ControlKind::Image) {
        PaintImage(window, *control);
        return 0;
      }
      break;
    case WM_GETOBJECT:
      // The object id comes sign-extended or not, depending on the asker.
      if (control != nullptr && control->Kind() == ControlKind::Image &&
          static_cast<LONG>(static_cast<DWORD>(lparam)) == OBJID_CLIENT) {
        return AnswerPictureObjectQuery(
            oleacc_, window,
            control->OnClick ? Widen(ui_texts::kClickablePictureName) : std::wstring(), wparam);
      }
      break;
    case WM_MOUSEMOVE:
      if (control != nullptr && control->OnMouseMove) {
        control->App().Dispatch(control->OnMouseMove);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (control != nullptr && control->Kind() == ControlKind::Image) {
        control->App().Dispatch([control] { control->Click(); });
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      if ((window == form_window_ || is_app) && (wparam & 0xFFF0) == SC_MINIMIZE) {
        MinimizeToTaskbar();
        return 0;
      }
      // The taskbar's restore: the application window may have been active
      // all along (it is, once the form is hidden), and then it hears of no
      // activation.
      if (is_app && (wparam & 0xFFF0) == SC_RESTORE) {
        DefWindowProcW(window, message, wparam, lparam);
        ActivateForm();
        return 0;
      }
      break;
    case WM_SIZE:
      // Restored by any means, the taskbar button brings the form back.
      if (is_app && wparam == SIZE_RESTORED) {
        ShowHiddenForm();
      }
      break;
    case WM_HOTKEY:
      if (window == form_window_ && form_ != nullptr) {
        const auto id = static_cast<std::uint16_t>(wparam);
        form_->App().Dispatch([this, id] { form_->HotKey(id); });
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // The taskbar restoring the application window, or Alt+Tab choosing
      // it, activates it; the keys belong to the form. Activated while still
      // minimised, it stays as it is.
      if (is_app && LOWORD(wparam) != WA_INACTIVE && HIWORD(wparam) == 0) {
        ActivateForm();
        return 0;
      }
      if (window == form_window_ && LOWORD(wparam) == WA_INACTIVE) {
        RememberFocus();
      } else if (window == form_window_) {
        if (HWND focus = FocusOnActivate(); focus != nullptr) {
          SetFocus(focus);
          return 0;
        }
      }
      break;
    case WM_DPICHANGED:
      if (window == form_window_) {
        OnDpiChanged(HIWORD(wparam), *reinterpret_cast<RECT*>(lparam));
        return 0;
      }
      break;
    case WM_CLOSE:
      if (window == form_window_) {
        DestroyWindow(window);
        return 0;
      }
      break;
    case WM_DESTROY:
      if (window == form_window_) {
        if (form_ != nullptr) {
          form_->App().Dispatch([this] { form_->FormDestroy(); });
        }
        controls_.clear();
        form_window_ = nullptr;
        PostQuitMessage(0);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}
