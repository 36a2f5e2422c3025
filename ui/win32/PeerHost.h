#pragma once

#include <windows.h>

// What a control's native window needs of the form it lives on: the form's
// scale and font, which change together when the form moves to a monitor of
// another DPI, and the form's activation, which decides when focus may move.
class PeerHost {
 public:
  // From 96 dots per inch to the form's DPI.
  virtual int Scale(int pixels) const = 0;
  virtual UINT Dpi() const = 0;
  virtual HFONT Font() const = 0;
  virtual HWND FormWindow() const = 0;
  // The control that takes the focus when the form is next activated.
  virtual void FocusWhenActivated(HWND window) = 0;

 protected:
  // Peers never own their host.
  ~PeerHost() = default;
};
