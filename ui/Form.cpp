#include "ui/Form.h"

#include "ui/Application.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Siblings in tab order; those without a place in it (labels, frames, pages)
// after the others, in the order they were made, as in the native z-order.
std::vector<TControl*> InTabOrder(const TControl& parent) {
  std::vector<TControl*> children = parent.Children();
  std::stable_sort(children.begin(), children.end(), [](const TControl* a, const TControl* b) {
    const auto rank = [](const TControl* c) {
      return c->TabOrder() >= 0 ? c->TabOrder() : std::numeric_limits<int>::max();
    };
    return rank(a) < rank(b);
  });
  return children;
}

TControl* FirstTabStopIn(const TControl& parent) {
  for (TControl* child : InTabOrder(parent)) {
    if (!child->Visible()) {
      continue;  // a hidden page hides everything on it
    }
    if (child->TabStop()) {
      return child;
    }
    if (TControl* inner = FirstTabStopIn(*child)) {
      return inner;
    }
  }
  return nullptr;
}

}  // namespace

TForm::TForm(TApplication& app, std::string name)
    : TControl(app, ControlKind::Form, std::move(name), nullptr) {}

TControl* TForm::Find(const std::string& name) const {
  for (TControl* control : all_) {
    if (control->Name() == name) {
      return control;
    }
  }
  return nullptr;
}

void TForm::SetFont(std::string name, int character_height) {
  font_name_ = std::move(name);
  font_height_ = character_height;
}

void TForm::Close() {
  App().Backend().Close(*this);
}

TControl* TForm::FirstTabStop() const {
  return FirstTabStopIn(*this);
}

void TForm::FocusFirstTabStop() {
  if (TControl* first = FirstTabStop()) {
    first->SetFocus();
  }
}
