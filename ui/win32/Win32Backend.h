#pragma once

#include "ui/Backend.h"
#include "ui/Control.h"
#include "ui/SkyStyle.h"
#include "ui/win32/OleaccLibrary.h"
#include "ui/win32/PeerHost.h"
#include "ui/win32/Win32Handles.h"

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <set>

// The control layer on real Win32 controls (common controls 6), aware of each
// monitor's DPI. The application window owns the main form: it carries the
// title and the program icon on the taskbar, and runs the timers and posted
// messages, so they go on while a box disables the form. It is never drawn:
// minimising either window minimises it and hides the form, and whatever
// activates it hands the activation on to the form.
class Win32Backend : public UiBackend, public PeerHost {
 public:
  Win32Backend(HINSTANCE instance, int show_command);
  ~Win32Backend() override;

  void Initialize() override;
  std::string ExePath() override;
  std::vector<NamedResource> StyleResources() override;
  std::vector<unsigned char> BannerPicture() override;
  void ApplyStyle(const StylePalette& palette) override;
  void SetTitle(const std::string& title) override;
  void Realize(TForm& form) override;
  void Show(TForm& form) override;
  void Close(TForm& form) override;
  int Run(TForm& form) override;
  bool StartTimer(TTimer& timer) override;
  void StopTimer(TTimer& timer) override;
  void ShowBox(const MessageBoxRequest& box) override;

  // What the peers need of the form.
  int Scale(int pixels) const override { return MulDiv(pixels, static_cast<int>(dpi_), 96); }
  UINT Dpi() const override { return dpi_; }
  HFONT Font() const override { return font_.get(); }
  HWND FormWindow() const override { return form_window_; }
  void FocusWhenActivated(HWND window) override { focus_on_activate_ = window; }
  // Brings a control's window to its bounds at the current DPI.
  void Place(TControl& control);

 private:
  friend LRESULT CALLBACK VardelinWindowProc(HWND, UINT, WPARAM, LPARAM);

  LRESULT Handle(HWND window, TControl* control, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnColour(HWND child, HDC dc, bool is_edit_or_list);
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void PaintPanel(HWND window, TControl& control);
  void PaintGroupFrame(HDC dc, const RECT& area) const;
  int CharacterHeight() const;
  void MinimizeToTaskbar();
  void ShowHiddenForm();
  void ActivateForm();
  void RememberFocus();
  // The control the focus goes back to; null leaves it to the form.
  HWND FocusOnActivate();
  void PaintImage(HWND window, TControl& control);
  HWND CreateNative(TControl& control, HWND parent, DWORD group_style);
  void CreateChildren(TControl& parent, HWND parent_window);
  void MakeFont();
  void RefreshRadioTabStops(TControl& radio);
  TControl* ControlOf(HWND window) const;

  HINSTANCE instance_;
  int show_command_;
  std::unique_ptr<ComApartment> com_;
  // Before the windows: unloaded only once they are gone.
  OleaccLibrary oleacc_;
  UniqueWindow app_window_;
  HWND form_window_ = nullptr;
  HWND focus_on_activate_ = nullptr;
  // The control that had the focus when the form was last deactivated.
  HWND last_focus_ = nullptr;
  // Hidden while the taskbar button is minimised, shown again on restore.
  bool form_hidden_ = false;
  TForm* form_ = nullptr;
  UINT dpi_ = 96;
  UniqueFont font_;
  std::optional<StylePalette> palette_;
  UniqueBrush window_brush_;
  UniqueBrush control_brush_;
  UniqueBrush tab_brush_;
  UniqueBrush status_brush_;
  UniqueBrush frame_shadow_brush_;
  UniqueBrush frame_light_brush_;
  UniqueIcon program_icon_;
  UniqueIcon window_icon_small_;
  UniqueIcon window_icon_big_;
  std::map<HWND, TControl*> controls_;
  std::set<TTimer*> timers_;
};
