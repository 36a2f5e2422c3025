#include "ui/qt/AccessiblePageTabs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMap>
#include <QPointer>
#include <QTabBar>

namespace {

class PageTab : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PageTab(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  int Index() const { return index_; }

  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(bar_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }

  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name && isValid() ? bar_->tabText(index_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) {
      return {};
    }
    const QRect tab = bar_->tabRect(index_);
    return {bar_->mapToGlobal(tab.topLeft()), tab.size()};
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.invisible = !bar_->isVisible();
    state.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
    state.selectable = true;
    state.selected = index_ == bar_->currentIndex();
    state.focusable = bar_->focusPolicy() != Qt::NoFocus;
    state.focused = state.selected && bar_->hasFocus();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (isValid() && action == pressAction()) {
      bar_->setCurrentIndex(index_);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

// The tab bar with its tabs as children; the scroll arrows a tab bar keeps
// hidden are left out.
class PageTabList : public QAccessibleWidget {
 public:
  explicit PageTabList(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~PageTabList() override {
    // The tabs were registered with Qt, which owns them; they go with the bar.
    for (const QAccessible::Id id : std::as_const(tabs_)) {
      QAccessible::deleteAccessibleInterface(id);
    }
  }
  PageTabList(const PageTabList&) = delete;
  PageTabList& operator=(const PageTabList&) = delete;

  int childCount() const override { return Bar()->count(); }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= Bar()->count()) {
      return nullptr;
    }
    if (const QAccessible::Id id = tabs_.value(index)) {
      return QAccessible::accessibleInterface(id);
    }
    auto* tab = new PageTab(Bar(), index);
    tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || child->role() != QAccessible::PageTab || child->parent() != this) {
      return -1;
    }
    return static_cast<const PageTab*>(child)->Index();
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    const int index = Bar()->tabAt(Bar()->mapFromGlobal(QPoint(x, y)));
    return index < 0 ? nullptr : child(index);
  }

  QAccessibleInterface* focusChild() const override {
    return Bar()->hasFocus() ? child(Bar()->currentIndex()) : nullptr;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return Bar()->tabText(Bar()->currentIndex());
    }
    return QAccessibleWidget::text(kind);
  }

 private:
  QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }

  mutable QMap<int, QAccessible::Id> tabs_;
};

QAccessibleInterface* PageTabsFactory(const QString& class_name, QObject* object) {
  if (class_name == u"QTabBar") {
    if (auto* bar = qobject_cast<QTabBar*>(object)) {
      return new PageTabList(bar);
    }
  }
  return nullptr;
}

void AnnounceSelected(QTabBar& bar, int index) {
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&bar);
  if (list == nullptr || index < 0) {
    return;
  }
  if (QAccessibleInterface* tab = list->child(index)) {
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(tab, changed);
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace

void InstallPageTabsAccessibility() {
  // Factories installed later are asked first: this one comes before Qt's own.
  QAccessible::installFactory(&PageTabsFactory);
}

void AnnouncePageTabChange(QTabBar& bar, int previous, int current) {
  if (!QAccessible::isActive()) {
    return;
  }
  AnnounceSelected(bar, previous);
  AnnounceSelected(bar, current);
}
