#pragma once

#include "ui/Control.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QtBackend;

// The widget behind one control; it also turns the widget's clicks and mouse
// moves into the control's events.
class QtPeer : public QObject, public ControlPeer {
 public:
  QtPeer(QtBackend& backend, TControl& control, QWidget* widget);

  void Update(Property changed) override;
  std::optional<std::string> ReadText() override;
  std::optional<int> ReadItemIndex() override;
  std::optional<bool> ReadChecked() override;
  bool InsertItem(int index, const std::string& text) override;
  void DeleteItem(int index) override;
  void ClearItems() override;
  void SetRedraw(bool on) override;
  void Focus() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();
  void ShowText();
  void ShowName();

  QtBackend& backend_;
  TControl& control_;
  QPointer<QWidget> widget_;
};
