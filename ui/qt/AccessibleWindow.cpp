#include "ui/qt/AccessibleWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

QAccessibleInterface* WindowFactory(const QString& class_name, QObject* object) {
  // Only the plain widget class itself: Qt's own subclasses (dialogs, boxes,
  // main windows) keep the interfaces Qt gives them.
  if (class_name != u"QWidget") {
    return nullptr;
  }
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || widget->windowType() != Qt::Window) {
    return nullptr;
  }
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void InstallWindowAccessibility() {
  QAccessible::installFactory(&WindowFactory);
}
