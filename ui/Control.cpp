#include "ui/Control.h"

#include "ui/Application.h"

TControl::TControl(TApplication& app, ControlKind kind, std::string name, TControl* parent)
    : app_(app), kind_(kind), name_(std::move(name)), parent_(parent) {
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  }
}

void TControl::SetBounds(Rect bounds) {
  if (bounds == bounds_) {
    return;
  }
  bounds_ = bounds;
  Notify(Property::Bounds);
}

std::string TControl::Text() const {
  if (peer_) {
    if (auto native = peer_->ReadText()) {
      return *native;
    }
  }
  return text_;
}

void TControl::SetText(std::string text) {
  // Setting the text it already shows changes nothing: the tracker writes its
  // fields ten times a second, mostly with the same numbers.
  if (text == Text()) {
    return;
  }
  text_ = std::move(text);
  Notify(Property::Text);
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) {
    return;
  }
  visible_ = visible;
  Notify(Property::Visible);
}

void TControl::Click() {
  if (OnClick) {
    OnClick();
  }
}

void TControl::SetFocus() {
  if (peer_) {
    peer_->Focus();
  }
}

void TControl::Notify(Property changed) {
  if (peer_) {
    peer_->Update(changed);
  }
}
