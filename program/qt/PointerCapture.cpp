#include "program/qt/PointerCapture.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>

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

  bool Covers(const QScreen* screen) const { return screen_ == screen; }
  bool WasShown() const { return shown_; }

  // Deleted from the loop: the surface may be in the middle of an event, and
  // what reaches it meanwhile is no answer any more.
  static void Dismiss(std::unique_ptr<Veil> veil) {
    veil->dismissed_ = true;
    veil->hide();
    veil.release()->deleteLater();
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
    // Events already on their way may reach a surface whose screen has gone:
    // without the screen the point means nothing.
    if (dismissed_ || screen_.isNull()) {
      return;
    }
    const QPoint origin = screen_->geometry().topLeft();
    capture_.Answer(ScreenPoint{origin.x() + static_cast<int>(local.x()),
                                origin.y() + static_cast<int>(local.y())});
  }

  QPointer<QScreen> screen_;
  PointerCapture& capture_;
  bool drawn_ = false;
  bool shown_ = false;
  bool dismissed_ = false;
};

PointerCapture::PointerCapture() : PointerCapture(Patience{}) {}

PointerCapture::PointerCapture(Patience patience) : patience_(patience) {
  give_up_.setSingleShot(true);
  connect(&give_up_, &QTimer::timeout, this, [this] { Finish(std::nullopt); });
  // Emitted while the screen is still whole, before Qt moves its windows on.
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, &PointerCapture::ScreenGone);
}

PointerCapture::~PointerCapture() = default;

void PointerCapture::Capture(Done done) {
  waiting_.push_back(std::move(done));
  if (waiting_.size() > 1) {
    return;
  }
  answered_ = false;
  unshown_ = 0;
  give_up_.start(patience_.at_most);
  for (QScreen* screen : QGuiApplication::screens()) {
    ++unshown_;
    veils_.push_back(std::make_unique<Veil>(screen, *this));
  }
  if (veils_.empty()) {
    Answer(std::nullopt);
  }
}

void PointerCapture::RemoveVeils() {
  for (auto& veil : std::exchange(veils_, {})) {
    Veil::Dismiss(std::move(veil));
  }
}

void PointerCapture::ScreenGone(QScreen* screen) {
  const auto gone =
      std::ranges::find_if(veils_, [screen](const auto& v) { return v->Covers(screen); });
  if (gone == veils_.end()) {
    return;
  }
  const bool was_shown = (*gone)->WasShown();
  Veil::Dismiss(std::move(*gone));
  veils_.erase(gone);
  if (veils_.empty()) {
    Answer(std::nullopt);
  } else if (!was_shown) {
    // A screen that went before its first frame was shown never tells.
    Shown();
  }
}

void PointerCapture::Shown() {
  if (--unshown_ == 0 && !answered_ && !waiting_.empty()) {
    give_up_.start(patience_.after_shown);
  }
}

void PointerCapture::Answer(std::optional<ScreenPoint> point) {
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
