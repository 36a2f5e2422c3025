#include "ui/win32/Win32Peer.h"

#include "desktop/win32/WideText.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/win32/DpiFunctions.h"

#include <commctrl.h>

namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

SIZE TextExtent(HWND window, HFONT font, const std::wstring& text) {
  HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  size.cy = metrics.tmHeight;
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size;
}

}  // namespace

void Win32Peer::Initialize() {
  switch (control_.Kind()) {
    case ControlKind::PageControl: {
      int index = 0;
      for (TControl* page : control_.Children()) {
        if (page->Kind() != ControlKind::TabSheet) {
          continue;
        }
        std::wstring caption = Widen(page->AssignedText());
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        SendMessageW(window_, TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&item));
      }
      SendMessageW(window_, TCM_SETCURSEL,
                   static_cast<WPARAM>(static_cast<TPageControl&>(control_).ActivePageIndex()), 0);
      break;
    }
    case ControlKind::StatusBar: {
      int whole_width = -1;  // one part reaching the right edge
      SendMessageW(window_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&whole_width));
      ShowText();
      break;
    }
    case ControlKind::RadioButton:
      Update(Property::Checked);
      break;
    case ControlKind::ListBox: {
      const auto& list = static_cast<TListBox&>(control_);
      for (int i = 0; i < list.Count(); ++i) {
        InsertItem(i, list.Items()[static_cast<std::size_t>(i)]);
      }
      break;
    }
    case ControlKind::Image:
      Update(Property::Picture);
      break;
    default:
      break;
  }
}

void Win32Peer::PlaceWindow() {
  const Rect bounds = control_.Bounds();
  if (control_.Kind() == ControlKind::Form) {
    RECT frame{0, 0, host_.Scale(bounds.width), host_.Scale(bounds.height)};
    AdjustWindowRectForDpi(frame, kFormStyle, WS_EX_CONTROLPARENT, host_.Dpi());
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  int width = host_.Scale(bounds.width);
  int height = host_.Scale(bounds.height);
  if (control_.Kind() == ControlKind::Label) {
    // Labels size themselves to their text in the current font.
    const SIZE extent = TextExtent(window_, host_.Font(), Widen(control_.AssignedText()));
    width = extent.cx;
    height = extent.cy;
  }
  SetWindowPos(window_, nullptr, host_.Scale(bounds.left), host_.Scale(bounds.top), width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (control_.Kind() == ControlKind::ListBox) {
    SendMessageW(window_, LB_SETITEMHEIGHT, 0,
                 host_.Scale(static_cast<TListBox&>(control_).ItemHeight()));
  }
}

int Win32Peer::SheetIndex() const {
  int index = 0;
  for (TControl* page : control_.Parent()->Children()) {
    if (page == &control_) {
      return index;
    }
    if (page->Kind() == ControlKind::TabSheet) {
      ++index;
    }
  }
  return -1;
}

void Win32Peer::ShowText() {
  std::wstring text = Widen(control_.AssignedText());
  switch (control_.Kind()) {
    case ControlKind::StatusBar:
      SendMessageW(window_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
      break;
    case ControlKind::TabSheet: {
      auto* pages = dynamic_cast<Win32Peer*>(control_.Parent()->Peer());
      if (pages != nullptr) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessageW(pages->Window(), TCM_SETITEMW, static_cast<WPARAM>(SheetIndex()),
                     reinterpret_cast<LPARAM>(&item));
      }
      break;
    }
    default:
      SetWindowTextW(window_, text.c_str());
      if (control_.Kind() == ControlKind::Label) {
        PlaceWindow();
      }
      break;
  }
}

void Win32Peer::Update(Property changed) {
  if (!IsWindow(window_)) {
    return;
  }
  switch (changed) {
    case Property::Bounds:
      PlaceWindow();
      break;
    case Property::Text:
      ShowText();
      break;
    case Property::Visible:
      ShowWindow(window_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
      break;
    case Property::Checked:
      if (control_.Kind() == ControlKind::RadioButton) {
        const bool checked = static_cast<TRadioButton&>(control_).AssignedChecked();
        SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
        style = checked ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
        SetWindowLongPtrW(window_, GWL_STYLE, style);
      }
      break;
    case Property::ItemIndex:
      SendMessageW(window_, LB_SETCURSEL,
                   static_cast<WPARAM>(static_cast<TListBox&>(control_).AssignedItemIndex()), 0);
      break;
    case Property::ActivePage:
      SendMessageW(window_, TCM_SETCURSEL,
                   static_cast<WPARAM>(static_cast<TPageControl&>(control_).ActivePageIndex()), 0);
      break;
    case Property::Picture:
      picture_decoded_ = false;
      InvalidateRect(window_, nullptr, FALSE);
      break;
    case Property::Items:
      break;
  }
}

const DecodedPicture& Win32Peer::Picture() {
  if (!picture_decoded_) {
    picture_ = DecodeJpeg(static_cast<TImage&>(control_).Picture());
    picture_decoded_ = true;
  }
  return picture_;
}

std::optional<std::string> Win32Peer::ReadText() {
  if (control_.Kind() != ControlKind::Edit || !IsWindow(window_)) {
    return std::nullopt;
  }
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

std::optional<int> Win32Peer::ReadItemIndex() {
  if (!IsWindow(window_)) {
    return std::nullopt;
  }
  const auto selected = SendMessageW(window_, LB_GETCURSEL, 0, 0);
  return selected == LB_ERR ? -1 : static_cast<int>(selected);
}

std::optional<bool> Win32Peer::ReadChecked() {
  if (!IsWindow(window_)) {
    return std::nullopt;
  }
  return SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Win32Peer::InsertItem(int index, const std::string& text) {
  const auto result = SendMessageW(window_, LB_INSERTSTRING, static_cast<WPARAM>(index),
                                   reinterpret_cast<LPARAM>(Widen(text).c_str()));
  return result != LB_ERR && result != LB_ERRSPACE;
}

void Win32Peer::DeleteItem(int index) {
  SendMessageW(window_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void Win32Peer::ClearItems() {
  SendMessageW(window_, LB_RESETCONTENT, 0, 0);
}

void Win32Peer::Focus() {
  // Focus is asked for, never taken: a window in the background is not raised.
  HWND form = host_.FormWindow();
  if (GetActiveWindow() == form) {
    SetFocus(window_);
  } else {
    host_.FocusWhenActivated(window_);
  }
}

void Win32Peer::SetRedraw(bool on) {
  // Many items go in without a repaint each; one repaint follows.
  SendMessageW(window_, WM_SETREDRAW, on ? TRUE : FALSE, 0);
  if (on) {
    InvalidateRect(window_, nullptr, TRUE);
  }
}
