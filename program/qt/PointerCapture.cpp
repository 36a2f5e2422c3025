#include "program/qt/PointerCapture.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {

// A compositor maps a new surface and tells it about the pointer within a
// frame or two; one that has not done so by then never will.
constexpr int kGiveUpMs = 1500;

}  // namespace

// One screen's transparent surface. Positions are taken relative to the
// screen it covers: a Wayland client is not told where its windows are.
class PointerCapture::Veil : public QWidget {
 public:
  Veil(QScreen* screen, PointerCapture& capture) : screen_(screen), capture_(capture) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("pointer capture"));
    setGeometry(screen->geometry());
    create();
    windowHandle()->setScreen(screen);
    showFullScreen();
  }

 protected:
  void enterEvent(QEnterEvent* event) override { Report(event->position()); }
  void mouseMoveEvent(QMouseEvent* event) override { Report(event->position()); }

 private:
  void Report(QPointF local) {
    const QPoint origin = screen_->geometry().topLeft();
    capture_.Seen(
        {origin.x() + static_cast<int>(local.x()), origin.y() + static_cast<int>(local.y())});
  }

  QScreen* screen_;
  PointerCapture& capture_;
};

PointerCapture::PointerCapture() {
  give_up_.setSingleShot(true);
  give_up_.setInterval(kGiveUpMs);
  connect(&give_up_, &QTimer::timeout, this, [this] { Finish(std::nullopt); });
}

PointerCapture::~PointerCapture() = default;

void PointerCapture::Capture(Done done) {
  waiting_.push_back(std::move(done));
  if (waiting_.size() > 1) {
    return;
  }
  answered_ = false;
  for (QScreen* screen : QGuiApplication::screens()) {
    veils_.push_back(std::make_unique<Veil>(screen, *this));
  }
  give_up_.start();
}

void PointerCapture::Seen(ScreenPoint point) {
  if (!waiting_.empty() && !answered_) {
    answered_ = true;
    give_up_.stop();
    // The answer follows from the loop, not from inside the event of a
    // surface about to be deleted.
    QTimer::singleShot(0, this, [this, point] { Finish(point); });
  }
}

void PointerCapture::Finish(std::optional<ScreenPoint> point) {
  if (waiting_.empty()) {
    return;
  }
  give_up_.stop();
  for (auto& veil : veils_) {
    veil->hide();
    veil.release()->deleteLater();
  }
  veils_.clear();
  for (const Done& done : std::exchange(waiting_, {})) {
    done(point);
  }
}
