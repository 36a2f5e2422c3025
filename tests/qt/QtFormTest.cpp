// The main window on the Qt backend (offscreen platform): every control's
// widget against the same table the headless and the Windows tests read, and
// a picture of the window for the artefacts.
#include "ControlTable.h"
#include "QtFormFixture.h"
#include "outreach/SiteLinks.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

std::string TextOf(QWidget* widget, const ControlRow& row) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    return edit->text().toStdString();
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    return button->text().toStdString();
  }
  if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && row.kind != "Image") {
    return label->text().toStdString();
  }
  if (auto* status = qobject_cast<QStatusBar*>(widget)) {
    return status->currentMessage().toStdString();
  }
  if (row.kind == "TabSheet") {
    auto* bar = widget->parentWidget()->findChild<QTabBar*>();
    return bar->tabText(row.name == "TabSheet1" ? 0 : 1).toStdString();
  }
  return {};
}

TEST(QtForm, EveryWidgetStandsWhereTheTableSays) {
  QtFormFixture fixture;
  const QtBackend& backend = fixture.backend;
  const TForm1& form = *fixture.form;
  ASSERT_DOUBLE_EQ(backend.Scale(), 1.0) << "the offscreen screen is at 96 DPI";

  const auto rows = ReadControlTable(VARDELIN_FIXTURES "/form-controls.tsv", SiteAddress(),
                                     HostName(SiteAddress()));
  ASSERT_EQ(rows.size(), form.AllControls().size());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget* widget = backend.WidgetOf(*form.Find(row.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->objectName().toStdString(), row.name);
    EXPECT_EQ(widget->pos(), QPoint(row.left, row.top));
    if (row.width >= 0) {
      EXPECT_EQ(widget->size(), QSize(row.width, row.height));
    } else {
      EXPECT_GT(widget->width(), 0) << "a label sized to its text";
    }
    EXPECT_EQ(TextOf(widget, row), row.text);
  }
  EXPECT_EQ(backend.FormWidget()->size(), QSize(347, 455));
  EXPECT_EQ(backend.FormWidget()->windowTitle().toStdString(), "Vardelin-多功能版1.05.20160108");
  EXPECT_TRUE(qobject_cast<QRadioButton*>(backend.WidgetOf(form.RadioButton_C1))->isChecked());
  EXPECT_FALSE(backend.WidgetOf(form.TabSheet3)->isVisibleTo(backend.FormWidget()));
  EXPECT_EQ(qobject_cast<QLabel*>(backend.WidgetOf(form.Image1))->pixmap().size(), QSize(347, 81))
      << "the banner decoded";

  const QString shot = VARDELIN_SCREENSHOTS "/main-window-qt.png";
  EXPECT_TRUE(backend.FormWidget()->grab().save(shot)) << shot.toStdString();
}

// The window's size is fixed: it asks for no maximise button, and its native
// window carries one minimum and maximum size, which a Wayland desktop gets as
// the toplevel's bounds and an X11 one as its size hints.
TEST(QtForm, TheWindowOffersNoMaximiseAndHoldsItsSize) {
  QtFormFixture fixture;
  QWidget* window = fixture.backend.FormWidget();
  window->winId();
  const QWindow* native = window->windowHandle();
  ASSERT_NE(native, nullptr);
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(native->flags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(native->flags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_EQ(native->minimumSize(), QSize(347, 455));
  EXPECT_EQ(native->maximumSize(), QSize(347, 455));
}

// A text the status bar cannot hold shows as much as it holds, ended with an
// ellipsis, and whole in its tooltip and its accessible description; one it
// holds shows whole, with neither. The bar fits its text again when its width
// changes: the text comes before the bar's place when the window is made.
TEST(QtForm, TheStatusBarShowsWhatItCannotHoldInItsTooltipAndDescription) {
  QtFormFixture fixture;
  // Shown, so that a resize reaches the bar at once.
  fixture.backend.FormWidget()->show();
  TStatusBar& status = fixture.form->StatusBar1;
  auto* bar = fixture.WidgetOf<QStatusBar>(status);
  ASSERT_NE(bar, nullptr);
  const std::string notices =
      "全局热键等待您在桌面对话框中回应；桌面正在询问是否允许点击，请在桌面的对话框中回答";
  const std::string site = "Quillmere 为您提供综合免费服务";
  const std::string ellipsis = "…";
  struct Case {
    const char* what;
    std::string text;
    int width;
    bool whole;
  };
  const Case cases[] = {
      {"two notices", notices, 347, false},
      {"a short text after them", "已经停止...", 347, true},
      {"a text the narrowed bar cannot hold", site, 120, false},
      {"the same text once the bar is wide again", site, 347, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    status.SetText(c.text);
    bar->resize(c.width, bar->height());
    const std::string shown = bar->currentMessage().toStdString();
    // The bar draws its message from 6 px in on the left to 12 px in on the right.
    EXPECT_LE(bar->fontMetrics().horizontalAdvance(bar->currentMessage()), bar->width() - 18)
        << shown;
    EXPECT_EQ(bar->accessibleName().toStdString(), c.text) << "the name read aloud stays whole";
    if (c.whole) {
      EXPECT_EQ(shown, c.text);
      EXPECT_EQ(bar->toolTip().toStdString(), "");
      EXPECT_EQ(bar->accessibleDescription().toStdString(), "");
    } else {
      EXPECT_TRUE(shown.ends_with(ellipsis) &&
                  c.text.starts_with(shown.substr(0, shown.size() - ellipsis.size())))
          << shown;
      EXPECT_EQ(bar->toolTip().toStdString(), c.text);
      EXPECT_EQ(bar->accessibleDescription().toStdString(), c.text);
    }
  }
}

}  // namespace
