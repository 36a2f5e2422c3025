// "删除" on the Qt backend removes the selected entry only: the keyboard
// cursor a list keeps without a selection (after Tab, or after Ctrl+click
// unselects the row) is not a selection, and after a delete nothing is
// selected. Driven by real mouse and key events on the widgets.
#include "QtFormFixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Step { TabIntoList, ClickB, CtrlClickB, Delete };

struct ListFixture : QtFormFixture {
  ListFixture() {
    for (const char* entry : {"a", "b", "c"}) {
      form->ListBoxXY.Add(entry);
    }
    QWidget* window = backend.FormWidget();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
  }

  void Run(Step step) {
    QListWidget* list = WidgetOf<QListWidget>(form->ListBoxXY);
    const QPoint b = list->visualItemRect(list->item(1)).center();
    switch (step) {
      case Step::TabIntoList: {
        // The checked option comes just before the list in the tab order.
        QWidget* option = WidgetOf<QRadioButton>(form->RadioButton_C1);
        option->setFocus(Qt::TabFocusReason);
        QTest::keyClick(option, Qt::Key_Tab);
        ASSERT_TRUE(list->hasFocus())
            << "Tab went to " << qPrintable(QApplication::focusWidget()->objectName());
        break;
      }
      case Step::ClickB:
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, b);
        break;
      case Step::CtrlClickB:
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, b);
        break;
      case Step::Delete:
        QTest::mouseClick(WidgetOf<QPushButton>(form->Button_DelXY), Qt::LeftButton);
        break;
    }
  }
};

TEST(QtListSelection, DeleteRemovesOnlyASelectedEntry) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> left;
  } const cases[] = {
      {"tabbed into the list, nothing selected",
       {Step::TabIntoList, Step::Delete},
       {"a", "b", "c"}},
      {"b selected, then unselected with Ctrl",
       {Step::ClickB, Step::CtrlClickB, Step::Delete},
       {"a", "b", "c"}},
      {"b deleted, then nothing selected", {Step::ClickB, Step::Delete, Step::Delete}, {"a", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ListFixture fixture;
    for (const Step step : c.steps) {
      fixture.Run(step);
    }
    EXPECT_EQ(fixture.form->ListBoxXY.Items(), c.left);
    EXPECT_EQ(fixture.WidgetOf<QListWidget>(fixture.form->ListBoxXY)->count(),
              static_cast<int>(c.left.size()));
    EXPECT_EQ(fixture.form->ListBoxXY.ItemIndex(), -1);
  }
}

TEST(QtListSelection, TheItemIndexIsTheSelectedRow) {
  ListFixture fixture;
  TListBox& list = fixture.form->ListBoxXY;
  fixture.Run(Step::ClickB);
  EXPECT_EQ(list.ItemIndex(), 1) << "clicked";
  list.SetItemIndex(2);
  EXPECT_EQ(list.ItemIndex(), 2) << "set by the program";
  list.SetItemIndex(-1);
  EXPECT_EQ(list.ItemIndex(), -1) << "cleared by the program";
}

}  // namespace
