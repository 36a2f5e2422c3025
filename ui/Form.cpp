#include "ui/Form.h"

#include "ui/Application.h"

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
