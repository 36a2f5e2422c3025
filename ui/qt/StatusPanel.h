#pragma once

#include <QStatusBar>
#include <QString>

// A status bar that shows its text whole where it holds it, and otherwise as
// much as it holds, ended with an ellipsis: the whole text is then its
// tooltip and its accessible description, so no notice is lost to the bar's
// width.
class StatusPanel : public QStatusBar {
 public:
  explicit StatusPanel(QWidget* parent);

  void SetText(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Fit();

  QString text_;
};
