#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// The two colours of an etched frame: a dark line with a light one inside it.
struct EtchColours {
  QColor shadow;
  QColor light;
};

// A group box without a caption: an etched frame along its bounds whose top
// edge lies half a text line down, where a caption would sit on it. Drawn in
// the style's colours, or without a style in the palette's mid and light.
class GroupFrame : public QWidget {
 public:
  GroupFrame(QWidget* parent, int text_height, std::optional<EtchColours> colours);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int text_height_;
  std::optional<EtchColours> colours_;
};
