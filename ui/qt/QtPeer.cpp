#include "ui/qt/QtPeer.h"

#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/ListBox.h"
#include "ui/qt/AccessibleName.h"
#include "ui/qt/QtBackend.h"
#include "ui/qt/QtText.h"
#include "ui/qt/StatusPanel.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

QtPeer::QtPeer(QtBackend& backend, TControl& control, QWidget* widget)
    // Owned by its control, not by the widget: the two may go in either order.
    : backend_(backend), control_(control), widget_(widget) {
  widget->installEventFilter(this);
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    QObject::connect(button, &QPushButton::clicked, this,
                     [this] { control_.App().Dispatch([this] { control_.Click(); }); });
  }
  if (auto* option = qobject_cast<QRadioButton*>(widget)) {
    QObject::connect(option, &QRadioButton::clicked, this,
                     [this] { control_.App().Dispatch([this] { control_.Click(); }); });
  }
}

bool QtPeer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_) {
    return false;
  }
  const bool clickable =
      control_.Kind() == ControlKind::Label || control_.Kind() == ControlKind::Image;
  if (clickable && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton &&
        widget_->rect().contains(mouse->position().toPoint())) {
      control_.App().Dispatch([this] { control_.Click(); });
      return true;
    }
  }
  if (event->type() == QEvent::MouseMove && control_.OnMouseMove) {
    // Only the widget's own uncovered surface: a move over a child is the child's.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (widget_->childAt(mouse->position().toPoint()) == nullptr) {
      control_.App().Dispatch(control_.OnMouseMove);
    }
    return true;
  }
  return false;
}

void QtPeer::Place() {
  const Rect bounds = control_.Bounds();
  if (control_.Kind() == ControlKind::Form) {
    widget_->setFixedSize(backend_.Scaled(bounds.width), backend_.Scaled(bounds.height));
    return;
  }
  widget_->move(backend_.Scaled(bounds.left), backend_.Scaled(bounds.top));
  if (auto* label = qobject_cast<QLabel*>(widget_.data());
      label != nullptr && control_.Kind() == ControlKind::Label) {
    label->adjustSize();  // labels size themselves to their text
  } else {
    widget_->resize(backend_.Scaled(bounds.width), backend_.Scaled(bounds.height));
  }
}

void QtPeer::ShowText() {
  const QString text = ToQt(control_.AssignedText());
  switch (control_.Kind()) {
    case ControlKind::Form:
      widget_->setWindowTitle(text);
      break;
    case ControlKind::Edit:
      static_cast<QLineEdit*>(widget_.data())->setText(text);
      break;
    case ControlKind::Label:
      static_cast<QLabel*>(widget_.data())->setText(text);
      Place();
      break;
    case ControlKind::StatusBar:
      static_cast<StatusPanel*>(widget_.data())->SetText(text);
      break;
    case ControlKind::Button:
      static_cast<QPushButton*>(widget_.data())->setText(text);
      break;
    case ControlKind::RadioButton:
      static_cast<QRadioButton*>(widget_.data())->setText(text);
      break;
    case ControlKind::TabSheet:
      if (QWidget* pages = backend_.WidgetOf(*control_.Parent())) {
        if (auto* bar = pages->findChild<QTabBar*>()) {
          int index = 0;
          for (TControl* page : control_.Parent()->Children()) {
            if (page == &control_) {
              break;
            }
            index += page->Kind() == ControlKind::TabSheet ? 1 : 0;
          }
          bar->setTabText(index, text);
        }
      }
      break;
    default:
      break;
  }
  ShowName();
}

void QtPeer::ShowName() {
  // Qt announces every name it is given, an unchanged one too, and the
  // tracker rewrites the coordinate fields ten times a second.
  if (const QString name = AccessibleNameOf(control_); name != widget_->accessibleName()) {
    widget_->setAccessibleName(name);
  }
}

void QtPeer::Update(Property changed) {
  if (!widget_) {
    return;
  }
  switch (changed) {
    case Property::Bounds:
      Place();
      break;
    case Property::Text:
      ShowText();
      break;
    case Property::Visible:
      widget_->setVisible(control_.Visible());
      break;
    case Property::Checked:
      if (auto* option = qobject_cast<QRadioButton*>(widget_.data())) {
        option->setChecked(static_cast<TRadioButton&>(control_).AssignedChecked());
      }
      break;
    case Property::ItemIndex:
      if (auto* list = qobject_cast<QListWidget*>(widget_.data())) {
        if (const int index = static_cast<TListBox&>(control_).AssignedItemIndex(); index >= 0) {
          list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        } else {
          list->clearSelection();
        }
      }
      break;
    case Property::ActivePage:
      if (auto* bar = widget_->findChild<QTabBar*>()) {
        bar->setCurrentIndex(static_cast<TPageControl&>(control_).ActivePageIndex());
      }
      break;
    case Property::Picture:
      if (auto* picture = qobject_cast<QLabel*>(widget_.data())) {
        const auto& jpeg = static_cast<TImage&>(control_).Picture();
        QPixmap pixmap;
        pixmap.loadFromData(jpeg.data(), static_cast<uint>(jpeg.size()), "JPG");
        picture->setPixmap(pixmap);
      }
      break;
    case Property::Items:
      break;
  }
}

std::optional<std::string> QtPeer::ReadText() {
  if (auto* edit = qobject_cast<QLineEdit*>(widget_.data())) {
    return edit->text().toStdString();
  }
  return std::nullopt;
}

std::optional<int> QtPeer::ReadItemIndex() {
  if (auto* list = qobject_cast<QListWidget*>(widget_.data())) {
    // The selection, not the current row: Tab into the list or a Ctrl+click
    // leaves a keyboard cursor on a row nobody selected.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
  }
  return std::nullopt;
}

std::optional<bool> QtPeer::ReadChecked() {
  if (auto* option = qobject_cast<QRadioButton*>(widget_.data())) {
    return option->isChecked();
  }
  return std::nullopt;
}

bool QtPeer::InsertItem(int index, const std::string& text) {
  if (auto* list = qobject_cast<QListWidget*>(widget_.data())) {
    list->insertItem(index, ToQt(text));
    return list->count() > index;
  }
  return true;
}

void QtPeer::DeleteItem(int index) {
  if (auto* list = qobject_cast<QListWidget*>(widget_.data())) {
    const QListWidgetItem* item = list->item(index);
    const bool was_selected = item != nullptr && item->isSelected();
    delete list->takeItem(index);
    // Qt selects the row that moves up into the deleted one's place; a second
    // "删除" would take that one too. The selection goes with its row, as in
    // a Windows list box.
    if (was_selected) {
      list->clearSelection();
    }
  }
}

void QtPeer::ClearItems() {
  if (auto* list = qobject_cast<QListWidget*>(widget_.data())) {
    list->clear();
  }
}

void QtPeer::SetRedraw(bool on) {
  if (widget_) {
    widget_->setUpdatesEnabled(on);
  }
}

void QtPeer::Focus() {
  if (!widget_) {
    return;
  }
  // A page control's keys are its tab bar's.
  QWidget* target = widget_;
  if (control_.Kind() == ControlKind::PageControl) {
    if (auto* bar = widget_->findChild<QTabBar*>()) {
      target = bar;
    }
  }
  // Asked for, not taken: a window in the background is not raised.
  target->setFocus(Qt::OtherFocusReason);
}
