#include "ui/Controls.h"

bool TRadioButton::Checked() const {
  if (Peer() != nullptr) {
    if (auto native = Peer()->ReadChecked()) {
      return *native;
    }
  }
  return checked_;
}

void TRadioButton::SetChecked(bool checked) {
  checked_ = checked;
  if (checked && Parent() != nullptr) {
    for (TControl* sibling : Parent()->Children()) {
      if (sibling != this && sibling->Kind() == ControlKind::RadioButton) {
        static_cast<TRadioButton*>(sibling)->checked_ = false;
      }
    }
  }
  Notify(Property::Checked);
}

void TPageControl::SetActivePageIndex(int index) {
  if (index == active_) {
    return;
  }
  active_ = index;
  Notify(Property::ActivePage);
}

void TImage::SetPicture(std::vector<unsigned char> jpeg) {
  picture_ = std::move(jpeg);
  Notify(Property::Picture);
}
