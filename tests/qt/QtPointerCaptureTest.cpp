#include "program/qt/PointerCapture.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

std::vector<QWidget*> Veils() {
  std::vector<QWidget*> veils;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->accessibleName() == QStringLiteral("pointer capture")) {
      veils.push_back(widget);
    }
  }
  return veils;
}

// Runs the loop until the capture has answered, within a generous bound.
std::optional<std::optional<ScreenPoint>> Await(PointerCapture& capture,
                                                const std::function<void()>& meanwhile = {}) {
  std::optional<std::optional<ScreenPoint>> answer;
  capture.Capture([&](std::optional<ScreenPoint> point) { answer = point; });
  if (meanwhile) {
    meanwhile();
  }
  QElapsedTimer clock;
  clock.start();
  while (!answer && clock.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (meanwhile) {
      meanwhile();
    }
  }
  return answer;
}

// The offscreen platform tells a surface mapped under its pointer where the
// pointer is, relative to the surface, as a compositor does; the point held is
// on the desktop, from the corner of the screen the surface covers.
TEST(PointerCapture, ThePointIsWhereTheSurfaceUnderThePointerHeardIt) {
  const QPoint corner = QGuiApplication::primaryScreen()->geometry().topLeft();
  QCursor::setPos(corner + QPoint(37, 41));
  PointerCapture capture;
  std::size_t surfaces = 0;
  const auto answer = Await(capture, [&] { surfaces = std::max(surfaces, Veils().size()); });
  ASSERT_TRUE(answer.has_value()) << "the capture never answered";
  EXPECT_EQ(*answer, (ScreenPoint{corner.x() + 37, corner.y() + 41}));
  EXPECT_EQ(surfaces, static_cast<std::size_t>(QGuiApplication::screens().size()))
      << "one surface per screen";
  QCoreApplication::processEvents();
  EXPECT_TRUE(Veils().empty()) << "the surfaces go once the point is known";
}

// With its pointer off every screen, the offscreen platform tells no surface,
// as a desktop that does not allow it: the capture answers nothing, after
// making the surfaces again a few times, and cleans up.
TEST(PointerCapture, ADesktopThatNeverTellsGetsNoPointAndTheSurfacesGo) {
  QCursor::setPos(-5000, -5000);
  PointerCapture capture;
  const auto answer = Await(capture);
  ASSERT_TRUE(answer.has_value()) << "the capture never answered";
  EXPECT_EQ(*answer, std::nullopt);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Veils().empty());
}

}  // namespace
