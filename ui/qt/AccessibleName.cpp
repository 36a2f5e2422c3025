#include "ui/qt/AccessibleName.h"

#include "ui/UiTexts.h"
#include "ui/qt/QtText.h"

#include <string>
#include <vector>

namespace {

bool IsField(const TControl& control) {
  return control.Kind() == ControlKind::Edit || control.Kind() == ControlKind::ListBox;
}

// "点击周期:      1000=1秒" names its field "点击周期": what follows the colon
// is a hint about the value (1000 is one second), not what the field is.
QString Caption(const TControl& label) {
  const QString text = ToQt(label.AssignedText());
  qsizetype colon = text.indexOf(u':');
  if (const qsizetype wide = text.indexOf(u'：'); wide >= 0 && (colon < 0 || wide < colon)) {
    colon = wide;
  }
  return (colon < 0 ? text : text.left(colon)).trimmed();
}

// Fields that share one label ("鼠标坐标: [x] [y]") need names apart: the
// form calls each after the value it holds (Edit_X, Edit_Y), the last part
// of its identifier; failing that, its place after the label.
QString Distinction(const TControl& field, const std::vector<const TControl*>& sharing) {
  const std::string& id = field.Name();
  if (const auto underscore = id.rfind('_');
      underscore != std::string::npos && underscore + 1 < id.size()) {
    return ToQt(id.substr(underscore + 1));
  }
  for (std::size_t i = 0; i < sharing.size(); ++i) {
    if (sharing[i] == &field) {
      return QString::number(i + 1);
    }
  }
  return {};
}

QString FieldName(const TControl& field) {
  const TControl* label = NamingLabelOf(field);
  if (label == nullptr) {
    return {};
  }
  std::vector<const TControl*> sharing;
  for (const TControl* sibling : field.Parent()->Children()) {
    if (NamingLabelOf(*sibling) == label) {
      sharing.push_back(sibling);
    }
  }
  const QString caption = Caption(*label);
  return sharing.size() < 2 ? caption : caption + u' ' + Distinction(field, sharing);
}

}  // namespace

const TControl* NamingLabelOf(const TControl& control) {
  if (!IsField(control) || control.Parent() == nullptr) {
    return nullptr;
  }
  const TControl* label = nullptr;
  for (const TControl* sibling : control.Parent()->Children()) {
    if (sibling == &control) {
      return label;
    }
    if (sibling->Kind() == ControlKind::Label) {
      label = sibling;
    }
  }
  return nullptr;
}

QString AccessibleNameOf(const TControl& control) {
  switch (control.Kind()) {
    case ControlKind::Label:
    case ControlKind::Button:
    case ControlKind::RadioButton:
    case ControlKind::TabSheet:
    case ControlKind::StatusBar:
      return ToQt(control.AssignedText());
    case ControlKind::Edit:
    case ControlKind::ListBox:
      return FieldName(control);
    case ControlKind::Image:
      return control.OnClick ? ToQt(ui_texts::kClickablePictureName) : QString();
    case ControlKind::Form:
    case ControlKind::GroupBox:
    case ControlKind::PageControl:
      break;
  }
  return {};
}
