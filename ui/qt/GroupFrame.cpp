#include "ui/qt/GroupFrame.h"

#include <QPainter>

GroupFrame::GroupFrame(QWidget* parent, int text_height, std::optional<EtchColours> colours)
    : QWidget(parent), text_height_(text_height), colours_(std::move(colours)) {
  setMouseTracking(true);
}

void GroupFrame::paintEvent(QPaintEvent*) {
  const EtchColours colours = colours_.value_or(
      EtchColours{palette().color(QPalette::Mid), palette().color(QPalette::Light)});
  const int top = text_height_ / 2;
  // A one-pixel pen outlines one pixel beyond a rectangle's size: the dark
  // line runs along columns 0 to width - 2 and rows top to height - 2.
  const QRect dark(0, top, width() - 2, height() - top - 2);
  QPainter painter(this);
  // The light line first: where the two cross, the dark one shows.
  painter.setPen(colours.light);
  painter.drawRect(dark.translated(1, 1));
  painter.setPen(colours.shadow);
  painter.drawRect(dark);
}
