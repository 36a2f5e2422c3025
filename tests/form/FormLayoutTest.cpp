#include "ControlTable.h"
#include "FormFixture.h"
#include "outreach/SiteLinks.h"
#include "ui/AppDir.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<ControlRow> ReadTable() {
  return ReadControlTable(VARDELIN_FIXTURES "/form-controls.tsv", SiteAddress(),
                          HostName(SiteAddress()));
}

const std::map<ControlKind, std::string> kKindNames{
    {ControlKind::Form, "Form"},
    {ControlKind::Edit, "Edit"},
    {ControlKind::Label, "Label"},
    {ControlKind::Button, "Button"},
    {ControlKind::RadioButton, "RadioButton"},
    {ControlKind::ListBox, "ListBox"},
    {ControlKind::GroupBox, "GroupBox"},
    {ControlKind::PageControl, "PageControl"},
    {ControlKind::TabSheet, "TabSheet"},
    {ControlKind::Image, "Image"},
    {ControlKind::StatusBar, "StatusBar"},
};

using MainWindow = FormTest;

TEST_F(MainWindow, EveryControlStandsWhereTheTableSays) {
  const auto rows = ReadTable();
  ASSERT_EQ(rows.size(), form->AllControls().size()) << "controls in the table and on the form";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const TControl* control = form->Find(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(kKindNames.at(control->Kind()), row.kind);
    ASSERT_NE(control->Parent(), nullptr);
    EXPECT_EQ(control->Parent()->Name(), row.parent);
    const Rect bounds = control->Bounds();
    EXPECT_EQ(bounds.left, row.left);
    EXPECT_EQ(bounds.top, row.top);
    if (row.width >= 0) {
      EXPECT_EQ(bounds.width, row.width);
      EXPECT_EQ(bounds.height, row.height);
    }
    EXPECT_EQ(control->Text(), row.text);
    if (row.tab < 0) {
      EXPECT_FALSE(control->TabStop());
    } else {
      EXPECT_TRUE(control->TabStop());
      EXPECT_EQ(control->TabOrder(), row.tab);
    }
  }
}

TEST_F(MainWindow, TheTabOrderOfTheSettingsPage) {
  std::vector<const TControl*> stops;
  for (const TControl* child : form->GroupBox1.Children()) {
    if (child->TabOrder() >= 0) {
      stops.push_back(child);
    }
  }
  std::ranges::sort(stops, {}, &TControl::TabOrder);
  std::vector<std::string> names;
  for (const TControl* c : stops) {
    names.push_back(c->Name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Edit_X", "Edit_Y", "EditClickTime", "RadioButton_C1",
                                             "RadioButton_C2", "ListBoxXY", "Button_AddXY",
                                             "Button_DelXY", "Button1", "RadioButton_C3",
                                             "RadioButton_C4", "Button5", "Button6"}));
}

TEST_F(MainWindow, TheKeyboardStartsOnTheFirstControlInTabOrder) {
  // The page tabs come first at the top level, before the three buttons.
  EXPECT_EQ(backend.Focused(), &form->PageControl1);
}

TEST_F(MainWindow, WindowDefaults) {
  EXPECT_EQ(form->Text(), "Vardelin-多功能版1.05.20160108");
  EXPECT_EQ(form->Bounds(), (Rect{0, 0, 347, 455}));
  EXPECT_EQ(form->FontName(), "宋体");
  EXPECT_EQ(form->FontHeight(), 12);

  EXPECT_EQ(form->Image1.Alignment(), Align::Top);
  EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0);
  EXPECT_TRUE(form->TabSheet1.Visible());
  EXPECT_FALSE(form->TabSheet3.Visible());
  EXPECT_EQ(form->Label8.FontColor(), 0xFF0000u);
  EXPECT_EQ(form->Label6.Cursor(), CursorShape::HandPoint);
  for (const TControl* c : std::vector<const TControl*>{&form->Edit_X, &form->Edit_Y,
                                                        &form->EditClickTime, &form->ListBoxXY}) {
    EXPECT_EQ(c->Edges(), EdgeStyle::BevelOnly) << c->Name();
  }
  EXPECT_EQ(form->EditVer.Edges(), EdgeStyle::None);
  EXPECT_EQ(form->ListBoxXY.ItemHeight(), 12);
  EXPECT_EQ(form->ListBoxXY.Count(), 0);

  EXPECT_TRUE(form->RadioButton_C1.Checked());
  EXPECT_FALSE(form->RadioButton_C2.Checked());
  EXPECT_FALSE(form->RadioButton_C3.Checked());
  EXPECT_FALSE(form->RadioButton_C4.Checked());

  EXPECT_FALSE(form->Timer_Click.Enabled());
  EXPECT_EQ(form->Timer_Click.Interval(), 0u);
  EXPECT_TRUE(form->TimerGetXY.Enabled());
  EXPECT_EQ(form->TimerGetXY.Interval(), 100u);
  EXPECT_EQ(backend.NextTick(form->Timer_Click), std::nullopt);
  EXPECT_EQ(backend.NextTick(form->TimerGetXY), 100u);
}

TEST_F(MainWindow, OptionsFormOneGroup) {
  form->RadioButton_C3.SetChecked(true);
  EXPECT_FALSE(form->RadioButton_C1.Checked());
  EXPECT_TRUE(form->RadioButton_C3.Checked());
  EXPECT_TRUE(form->RadioButton_C3.TabStop());
  EXPECT_FALSE(form->RadioButton_C1.TabStop());
}

TEST_F(MainWindow, TheCaptionIsComposedOnceAtCreation) {
  form->EditVer.SetText("2.0");
  EXPECT_EQ(form->Text(), "Vardelin-多功能版1.05.20160108");
}

TEST_F(MainWindow, ExitClosesTheWindowAndSavesNothing) {
  form->ListBoxXY.Add("1|2|leftclick");
  backend.UserClick(form->Button4);
  EXPECT_TRUE(backend.Closed());
  EXPECT_EQ(backend.Steps().back(), "Close");
  EXPECT_TRUE(backend.Boxes().empty());
}

TEST(AppDir, IsTheProgramsDirectoryWithASeparatorAppended) {
  struct Case {
    const char* exe;
    const char* dir;
  } const cases[] = {
      {"C:\\Program Files\\Vardelin\\Vardelin.exe", "C:\\Program Files\\Vardelin\\"},
      {"C:\\Vardelin.exe", "C:\\\\"},
      {"D:\\tools\\x.exe", "D:\\tools\\"},
      {"\\\\server\\share\\Vardelin.exe", "\\\\server\\share\\"},
      {"/opt/vardelin/vardelin", "/opt/vardelin/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppDirFromExePath(c.exe), c.dir) << c.exe;
  }
}

TEST(AppDir, ComesFromTheProgramsPathAtCreation) {
  HeadlessWorld world;
  world.backend.exe_path = "E:\\Vardelin.exe";
  TApplication app(world.backend);
  app.Initialize();
  TForm1 form(app, world.Services());
  app.CreateForm(form);
  EXPECT_EQ(form.AppDir, "E:\\\\");
  EXPECT_EQ(app.Title(), "Vardelin") << "the program's name serves until a title is set";
}

}  // namespace
