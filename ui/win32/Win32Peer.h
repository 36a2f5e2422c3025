#pragma once

#include "ui/Control.h"
#include "ui/win32/JpegPicture.h"
#include "ui/win32/PeerHost.h"

#include <windows.h>

// The native window behind one control.
class Win32Peer : public ControlPeer {
 public:
  Win32Peer(PeerHost& host, TControl& control, HWND window)
      : host_(host), control_(control), window_(window) {}

  // Brings the new window up to the control's state.
  void Initialize();

  void Update(Property changed) override;
  std::optional<std::string> ReadText() override;
  std::optional<int> ReadItemIndex() override;
  std::optional<bool> ReadChecked() override;
  bool InsertItem(int index, const std::string& text) override;
  void DeleteItem(int index) override;
  void ClearItems() override;
  void SetRedraw(bool on) override;
  void Focus() override;

  HWND Window() const { return window_; }
  // Decoded when first painted, so the window shows without waiting for it.
  const DecodedPicture& Picture();

 private:
  void PlaceWindow();
  void ShowText();
  // The page control's tab for this sheet, counted among its sheets.
  int SheetIndex() const;

  PeerHost& host_;
  TControl& control_;
  HWND window_;
  DecodedPicture picture_;
  bool picture_decoded_ = false;
};
