#include "program/qt/PointerCapture.h"

#include <qpa/qplatformnativeinterface.h>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

// The offscreen platform takes a new set of screens while it runs, as a desktop
// whose monitors are plugged in and out; the set it started with comes back
// at the end. Its two entry points take its own native interface, whose
// address is that of the generic one.
class OffscreenScreens {
 public:
  OffscreenScreens() : original_(Configuration()) {}
  ~OffscreenScreens() { Apply(original_); }
  OffscreenScreens(const OffscreenScreens&) = delete;
  OffscreenScreens& operator=(const OffscreenScreens&) = delete;

  // The screen the platform started with, and a second one to its right.
  QJsonObject First() const { return original_["screens"].toArray().first().toObject(); }
  QRect FirstBox() const {
    const QJsonObject first = First();
    return {first["x"].toInt(), first["y"].toInt(), first["width"].toInt(),
            first["height"].toInt()};
  }
  QJsonObject Second() const {
    const QRect first = FirstBox();
    return {{"name", "second"},
            {"x", first.right() + 1},
            {"y", first.top()},
            {"width", 640},
            {"height", 480}};
  }
  void Set(const QJsonArray& screens) {
    QJsonObject configuration = original_;
    configuration["screens"] = screens;
    Apply(configuration);
  }

 private:
  static QPlatformNativeInterface* Native() { return QGuiApplication::platformNativeInterface(); }
  static QJsonObject Configuration() {
    using Get = QJsonObject (*)(QPlatformNativeInterface*);
    const auto get = reinterpret_cast<Get>(Native()->nativeResourceForIntegration("configuration"));
    return get != nullptr ? get(Native()) : QJsonObject{};
  }
  static void Apply(const QJsonObject& configuration) {
    using Set = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    const auto set =
        reinterpret_cast<Set>(Native()->nativeResourceForIntegration("setConfiguration"));
    if (set != nullptr) {
      set(configuration, Native());
    }
  }

  QJsonObject original_;
};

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

// A monitor unplugged during a capture takes its surface with it; the
// pointer then heard on the screen that remains gives the point, and where the
// gone screen's surface was, nothing answers any more.
TEST(PointerCapture, AScreenThatGoesDuringACaptureTakesItsSurfaceAndTheRestAnswer) {
  OffscreenScreens screens;
  screens.Set({screens.First(), screens.Second()});
  ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the offscreen platform took no second screen";
  QCursor::setPos(-5000, -5000);
  PointerCapture capture;
  bool unplugged = false;
  const auto answer = Await(capture, [&] {
    const auto veils = Veils();
    if (!unplugged && veils.size() == 2 && std::ranges::all_of(veils, [](QWidget* veil) {
          return veil->windowHandle()->isExposed();
        })) {
      unplugged = true;
      screens.Set({screens.First()});
      QCursor::setPos(screens.FirstBox().topRight() + QPoint(101, 50));
      QCursor::setPos(screens.FirstBox().topLeft() + QPoint(53, 61));
    }
  });
  ASSERT_TRUE(unplugged) << "the capture never covered both screens";
  ASSERT_TRUE(answer.has_value()) << "the capture never answered";
  const QPoint corner = screens.FirstBox().topLeft();
  EXPECT_EQ(*answer, (ScreenPoint{corner.x() + 53, corner.y() + 61}));
  QCoreApplication::processEvents();
  EXPECT_TRUE(Veils().empty());
}

// A screen that goes before its surface's first frame was shown is not waited
// for: its surface goes at once, and with the pointer off every screen the
// capture answers nothing once the other surface is shown, long before its
// outer bound.
TEST(PointerCapture, AScreenGoneBeforeItsFirstFrameIsNotWaitedFor) {
  OffscreenScreens screens;
  screens.Set({screens.First(), screens.Second()});
  ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the offscreen platform took no second screen";
  QCursor::setPos(-5000, -5000);
  PointerCapture capture(
      {.after_shown = std::chrono::milliseconds(0), .at_most = std::chrono::hours(1)});
  std::optional<std::size_t> surfaces_left;
  const auto answer = Await(capture, [&] {
    if (!surfaces_left) {
      screens.Set({screens.First()});
      surfaces_left = Veils().size();
    }
  });
  EXPECT_EQ(surfaces_left, 1u) << "the gone screen's surface stays";
  ASSERT_TRUE(answer.has_value()) << "the capture waited for the gone screen";
  EXPECT_EQ(*answer, std::nullopt);
}

// With no screen left there is nothing to wait for: the capture answers
// nothing as soon as the loop runs, without any of its waits.
TEST(PointerCapture, WhenEveryScreenGoesTheCaptureAnswersNothingAtOnce) {
  OffscreenScreens screens;
  QCursor::setPos(-5000, -5000);
  PointerCapture capture;
  std::optional<std::optional<ScreenPoint>> answer;
  capture.Capture([&](std::optional<ScreenPoint> point) { answer = point; });
  ASSERT_EQ(Veils().size(), static_cast<std::size_t>(QGuiApplication::screens().size()));
  screens.Set({});
  ASSERT_TRUE(QGuiApplication::screens().isEmpty());
  for (int turn = 0; turn < 5 && !answer; ++turn) {
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(answer.has_value()) << "the capture waits without a screen";
  EXPECT_EQ(*answer, std::nullopt);
  EXPECT_TRUE(Veils().empty());
}

}  // namespace
