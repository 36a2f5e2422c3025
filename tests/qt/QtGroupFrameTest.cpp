// The group boxes' etched frame, read back from a picture of the window: a
// dark line with a light one a pixel down and right, the top edge half a text
// line (12 px) down, in the style's colours or, without a style, in the
// palette's mid and light.
#include "QtFormFixture.h"
#include "outreach/SiteLinks.h"
#include "ui/SkyStyle.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

QColor Rgb(std::uint32_t rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

StylePalette SkyPalette(QtBackend& backend) {
  for (const auto& style : backend.StyleResources()) {
    if (style.name == kStartStyle) {
      return DecodeStyle(style.name, style.bytes);
    }
  }
  ADD_FAILURE() << "no style named " << kStartStyle;
  return {};
}

std::string Name(const QColor& colour) {
  return colour.name().toStdString();
}

TEST(QtGroupFrame, AnEtchedFrameHalfATextLineDown) {
  for (const auto style : {QtFormFixture::Style::None, QtFormFixture::Style::Start}) {
    SCOPED_TRACE(style == QtFormFixture::Style::None ? "without a style" : "in the Sky style");
    QtFormFixture fixture(style);
    TForm1& form = *fixture.form;
    for (TGroupBox* group : {&form.GroupBox1, &form.GroupBox2}) {
      SCOPED_TRACE(group->Name());
      form.PageControl1.SetActivePageIndex(group == &form.GroupBox1 ? 0 : 1);
      QWidget* widget = fixture.backend.WidgetOf(*group);
      QWidget* window = fixture.backend.FormWidget();
      const QImage picture = window->grab().toImage();
      QColor shadow = widget->palette().color(QPalette::Mid);
      QColor light = widget->palette().color(QPalette::Light);
      if (style == QtFormFixture::Style::Start) {
        const StylePalette sky = SkyPalette(fixture.backend);
        shadow = Rgb(sky.frame_shadow);
        light = Rgb(sky.frame_light);
      }
      ASSERT_NE(shadow, light);

      const QPoint at = widget->mapTo(window, QPoint(0, 0));
      const int left = at.x(), top = at.y() + 6;
      const int right = at.x() + widget->width() - 2, bottom = at.y() + widget->height() - 2;
      const int across = at.x() + widget->width() / 3, down = at.y() + widget->height() / 2;
      // Each edge: where its dark line runs, then the steps from there to its
      // light line and to the first pixel inside the frame.
      struct Edge {
        const char* name;
        QPoint dark;
        QPoint to_light;
        QPoint to_inside;
      } const edges[] = {
          {"top", {across, top}, {0, 1}, {0, 2}},
          {"left", {left, down}, {1, 0}, {2, 0}},
          {"right", {right, down}, {1, 0}, {-1, 0}},
          {"bottom", {across, bottom}, {0, 1}, {0, -1}},
      };
      for (const auto& edge : edges) {
        SCOPED_TRACE(edge.name);
        const QColor inside = picture.pixelColor(edge.dark + edge.to_inside);
        EXPECT_EQ(Name(picture.pixelColor(edge.dark)), Name(shadow));
        EXPECT_EQ(Name(picture.pixelColor(edge.dark + edge.to_light)), Name(light));
        EXPECT_NE(Name(inside), Name(shadow));
        EXPECT_NE(Name(inside), Name(light));
      }
      const QColor above = picture.pixelColor(across, top - 1);
      EXPECT_NE(Name(above), Name(shadow)) << "the top edge lies half a text line down";
      EXPECT_NE(Name(above), Name(light)) << "the top edge lies half a text line down";
    }
  }
}

TEST(QtGroupFrame, APointerMovingOverItShowsTheSiteInTheStatusBar) {
  QtFormFixture fixture;
  QWidget* window = fixture.backend.FormWidget();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  fixture.form->StatusBar1.SetText("已经停止...");
  // No button held: only a widget that tracks the mouse hears this move.
  QTest::mouseMove(fixture.backend.WidgetOf(fixture.form->GroupBox1), QPoint(6, 150));
  EXPECT_EQ(fixture.form->StatusBar1.Text(), SiteStatusText());
}

}  // namespace
