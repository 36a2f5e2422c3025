#include "ui/qt/AccessibleListLabel.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QPointer>

namespace {

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// Qt's own interface for the list, with the relation added. Qt's item view
// interface cannot be subclassed from outside Qt, so this one stands in front
// of it and hands every other question on. Qt's cache owns both.
class LabelledList : public QAccessibleInterface {
 public:
  LabelledList(QListWidget* list, QAccessibleInterface* inner) : list_(list), inner_(inner) {}

  bool isValid() const override { return list_ && inner_->isValid(); }
  QObject* object() const override { return list_.data(); }
  QWindow* window() const override { return inner_->window(); }
  Relations relations(QAccessible::Relation match) const override {
    Relations found = inner_->relations(match);
    // Qt reads a pair as "the first is the Label of this one", which AT-SPI
    // calls labelled-by, as Qt's own widgets report their buddies' labels.
    if (list_ && list_->parentWidget() != nullptr && (match & QAccessible::Label)) {
      for (QLabel* label :
           list_->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == list_) {
          found.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
        }
      }
    }
    return found;
  }
  QAccessibleInterface* focusChild() const override { return inner_->focusChild(); }
  QAccessibleInterface* childAt(int x, int y) const override { return inner_->childAt(x, y); }
  QAccessibleInterface* parent() const override { return inner_->parent(); }
  QAccessibleInterface* child(int index) const override { return inner_->child(index); }
  int childCount() const override { return inner_->childCount(); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return inner_->indexOfChild(child);
  }
  QString text(QAccessible::Text kind) const override { return inner_->text(kind); }
  void setText(QAccessible::Text kind, const QString& text) override {
    inner_->setText(kind, text);
  }
  QRect rect() const override { return inner_->rect(); }
  QAccessible::Role role() const override { return inner_->role(); }
  QAccessible::State state() const override { return inner_->state(); }
  QColor foregroundColor() const override { return inner_->foregroundColor(); }
  QColor backgroundColor() const override { return inner_->backgroundColor(); }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return inner_->interface_cast(type);
  }

 private:
  QPointer<QListWidget> list_;
  QAccessibleInterface* inner_;
};

QAccessibleInterface* ListFactory(const QString& class_name, QObject* object) {
  // Asking Qt for its own interface comes back here: that question is Qt's.
  static bool asking_qt = false;
  if (asking_qt || class_name != u"QListWidget") {
    return nullptr;
  }
  auto* list = qobject_cast<QListWidget*>(object);
  if (list == nullptr) {
    return nullptr;
  }
  asking_qt = true;
  QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(list);
  asking_qt = false;
  return inner == nullptr ? nullptr : new LabelledList(list, inner);
}

}  // namespace

void InstallListLabelAccessibility() {
  QAccessible::installFactory(&ListFactory);
}
