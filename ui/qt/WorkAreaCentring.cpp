#include "ui/qt/WorkAreaCentring.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

// Waits for the first geometry Qt reports with a frame around the window. Its
// position, asked for before the window was shown, already places the frame's
// corner: only the frame's size was missing, so the correction is the few
// pixels of the title bar and borders.
class CentreWhenFramed : public QObject {
 public:
  explicit CentreWhenFramed(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool placed = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    // A desktop that draws no frame (or tells none, as on Wayland) leaves
    // the first centring as it was.
    if (watched == &window_ && placed && window_.isVisible() &&
        window_.frameGeometry() != window_.geometry()) {
      window_.removeEventFilter(this);
      CentreInWorkArea(window_);
      deleteLater();
    }
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace

void CentreInWorkArea(QWidget& window) {
  if (const QScreen* screen = QApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const QSize size = window.frameSize();
    window.move(area.x() + (area.width() - size.width()) / 2,
                area.y() + (area.height() - size.height()) / 2);
  }
}

void CentreInWorkAreaWhenFramed(QWidget& window) {
  CentreInWorkArea(window);
  new CentreWhenFramed(window);
}
