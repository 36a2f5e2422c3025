#include "program/qt/PointerCapture.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {

// A compositor tells a surface it maps under the pointer where the pointer
// is. The mapping may take long on a busy machine, so the wait starts once
// every surface's first frame has been shown; and since on a busy machine sway
// has been seen to answer later still, or only once the pointer moves, the
// wait is long. The outer bound is for a surface that is never shown.
constexpr int kAfterShownMs = 10000;
constexpr int kGiveUpMs = 30000;

}  // namespace

// One screen's transparent surface. Positions are taken relative to the
// screen it covers: a Wayland client is not told where its windows are.
class PointerCapture::Veil : public QWidget {
 public:
  Veil(QScreen* screen, PointerCapture& capture) : screen_(screen), capture_(capture) {
    // Wayland leaves the keyboard focus to the compositor, which may hand it
    // to the new surface for its instant; it goes back when the surface goes.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("pointer capture"));
    setGeometry(screen->geometry());
    create();
    windowHandle()->setScreen(screen);
    // The window hears the pointer first; what reaches the widget depends on
    // where the toolkit thinks the pointer was before.
    windowHandle()->installEventFilter(this);
    showFullScreen();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest && drawn_ && !shown_) {
      // The compositor has shown the first frame: it asks for the next.
      shown_ = true;
      capture_.Shown();
    } else if (event->type() == QEvent::Enter) {
      Report(static_cast<QEnterEvent*>(event)->position());
    } else if (event->type() == QEvent::MouseMove) {
      Report(static_cast<QMouseEvent*>(event)->position());
    }
    return false;
  }
  void enterEvent(QEnterEvent* event) override { Report(event->position()); }
  void paintEvent(QPaintEvent*) override {
    if (!drawn_) {
      drawn_ = true;
      // Delivered when the compositor is done with the frame just drawn.
      windowHandle()->requestUpdate();
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override { Report(event->position()); }

 private:
  void Report(QPointF local) {
    const QPoint origin = screen_->geometry().topLeft();
    capture_.Seen(
        {origin.x() + static_cast<int>(local.x()), origin.y() + static_cast<int>(local.y())});
  }

  QScreen* screen_;
  PointerCapture& capture_;
  bool drawn_ = false;
  bool shown_ = false;
};

PointerCapture::PointerCapture() {
  give_up_.setSingleShot(true);
  connect(&give_up_, &QTimer::timeout, this, [this] { Finish(std::nullopt); });
}

PointerCapture::~PointerCapture() = default;

void PointerCapture::Capture(Done done) {
  waiting_.push_back(std::move(done));
  if (waiting_.size() > 1) {
    return;
  }
  answered_ = false;
  unshown_ = 0;
  give_up_.start(kGiveUpMs);
  for (QScreen* screen : QGuiApplication::screens()) {
    ++unshown_;
    veils_.push_back(std::make_unique<Veil>(screen, *this));
  }
}

void PointerCapture::RemoveVeils() {
  for (auto& veil : veils_) {
    veil->hide();
    veil.release()->deleteLater();
  }
  veils_.clear();
}

void PointerCapture::Shown() {
  if (--unshown_ == 0 && !answered_ && !waiting_.empty()) {
    give_up_.start(kAfterShownMs);
  }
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
  RemoveVeils();
  for (const Done& done : std::exchange(waiting_, {})) {
    done(point);
  }
}
