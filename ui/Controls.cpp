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
        auto* other = static_cast<TRadioButton*>(sibling);
        other->checked_ = false;
        other->Notify(Property::Checked);
      }
    }
  }
  Notify(Property::Checked);
}

void TPageControl::SetActivePageIndex(int index) {
  active_ = index;
  int page = 0;
  for (TControl* child : Children()) {
    if (child->Kind() == ControlKind::TabSheet) {
      child->SetVisible(page++ == index);
    }
  }
  Notify(Property::ActivePage);
}

void TImage::SetPicture(std::vector<unsigned char> jpeg) {
  picture_ = std::move(jpeg);
  Notify(Property::Picture);
}
