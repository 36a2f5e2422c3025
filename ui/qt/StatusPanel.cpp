#include "ui/qt/StatusPanel.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace {

// A status bar without a size grip or widgets of its own draws its message
// from 6 px in on the left to 12 px in on the right.
constexpr int kMessageMargins = 6 + 12;

}  // namespace

StatusPanel::StatusPanel(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
}

void StatusPanel::SetText(const QString& text) {
  text_ = text;
  Fit();
}

void StatusPanel::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  Fit();
}

void StatusPanel::changeEvent(QEvent* event) {
  QStatusBar::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    Fit();
  }
}

void StatusPanel::Fit() {
  const int room = std::max(0, width() - kMessageMargins);
  const QString shown = fontMetrics().elidedText(text_, Qt::ElideRight, room);
  if (shown != currentMessage()) {
    showMessage(shown);
  }
  // Qt announces each description it is given, an unchanged one too.
  const QString whole = shown == text_ ? QString() : text_;
  if (whole != accessibleDescription()) {
    setAccessibleDescription(whole);
  }
  setToolTip(whole);
}
