#pragma once

#include "ui/Control.h"

#include <string>
#include <vector>

class TEdit : public TControl {
 public:
  TEdit(TApplication& app, std::string name, TControl* parent)
      : TControl(app, ControlKind::Edit, std::move(name), parent) {}
};

// Sized to its text by the backend.
class TLabel : public TControl {
 public:
  TLabel(TApplication& app, std::string name, TControl* parent)
      : TControl(app, ControlKind::Label, std::move(name), parent) {}
};

class TButton : public TControl {
 public:
  TButton(TApplication& app, std::string name, TControl* parent)
      : TControl(app, ControlKind::Button, std::move(name), parent) {}
};

// The option buttons of one parent form one group: checking one unchecks the
// others, and only the checked one is a tab stop.
class TRadioButton : public TControl {
 public:
  TRadioButton(TApplication& app, std::string name, TControl* parent)
      : TControl(app, ControlKind::RadioButton, std::move(name), parent) {}

  bool Checked() const;
  void SetChecked(bool checked);
  bool AssignedChecked() const { return checked_; }
  bool TabStop() const override { return TabOrder() >= 0 && Checked(); }

 private:
  bool checked_ = false;
};

// A frame without caption that holds other controls.
class TGroupBox : public TControl {
 public:
  TGroupBox(TApplication& app, std::string name, TControl* parent)
      : TControl(app, ControlKind::GroupBox, std::move(name), parent) {}
};

// One page of a page control; its text is the tab's caption.
class TTabSheet : public TControl {
 public:
  TTabSheet(TApplication& app, std::string name, TControl* parent)
      : TControl(app, ControlKind::TabSheet, std::move(name), parent) {}
};

class TPageControl : public TControl {
 public:
  TPageControl(TApplication& app, std::string name, TControl* parent)
      : TControl(app, ControlKind::PageControl, std::move(name), parent) {}

  // Index among the page control's children; the other pages are hidden.
  int ActivePageIndex() const { return active_; }
  void SetActivePageIndex(int index);

 private:
  int active_ = 0;
};

// A picture stored as JPEG bytes, decoded by the backend.
class TImage : public TControl {
 public:
  TImage(TApplication& app, std::string name, TControl* parent)
      : TControl(app, ControlKind::Image, std::move(name), parent) {}

  const std::vector<unsigned char>& Picture() const { return picture_; }
  void SetPicture(std::vector<unsigned char> jpeg);

 private:
  std::vector<unsigned char> picture_;
};

// A status bar with one panel across its whole width; the text is that panel's.
class TStatusBar : public TControl {
 public:
  TStatusBar(TApplication& app, std::string name, TControl* parent)
      : TControl(app, ControlKind::StatusBar, std::move(name), parent) {}
};
