#include "FormFixture.h"
#include "base/AppError.h"

#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;
using std::string_literals::operator""s;
using ListEditing = FormTest;

std::vector<unsigned char> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST_F(ListEditing, TheTrackerWritesXThenYEveryTenthOfASecond) {
  desktop.PlaceCursor({250, -300});
  backend.RunFor(99);
  EXPECT_EQ(form->Edit_X.Text(), "0");
  backend.RunFor(1);
  EXPECT_EQ(form->Edit_X.Text(), "250");
  EXPECT_EQ(form->Edit_Y.Text(), "-300");
  desktop.PlaceCursor({7, 8});
  backend.RunFor(100);
  EXPECT_EQ(form->Edit_X.Text(), "7");
  EXPECT_EQ(form->Edit_Y.Text(), "8");

  // An unreadable cursor keeps the last position on show.
  desktop.SetCursorReadable(false);
  desktop.PlaceCursor({1, 1});
  backend.RunFor(300);
  EXPECT_EQ(form->Edit_X.Text(), "7");
}

TEST_F(ListEditing, AddTakesTheFieldsVerbatimWithTheCheckedOptionsTag) {
  form->TimerGetXY.SetEnabled(false);  // held, as Ctrl+S holds it
  struct Case {
    TRadioButton* option;
    const char* x;
    const char* y;
    const char* entry;
  } const cases[] = {
      {&form->RadioButton_C1, "250", "300", "250|300|leftclick"},
      {&form->RadioButton_C2, "1", "2", "1|2|leftclick2"},
      {&form->RadioButton_C3, "-5", "0", "-5|0|rightclick"},
      {&form->RadioButton_C4, "9", "9", "9|9|movemouse"},
      {&form->RadioButton_C1, "abc", " 12 ", "abc| 12 |leftclick"},
      {&form->RadioButton_C1, "1|2", "3", "1|2|3|leftclick"},
      {&form->RadioButton_C1, "", "", "||leftclick"},
  };
  Entries expected;
  for (const auto& c : cases) {
    c.option->SetChecked(true);
    form->Edit_X.SetText(c.x);
    form->Edit_Y.SetText(c.y);
    backend.UserClick(form->Button_AddXY);
    expected.push_back(c.entry);
  }
  EXPECT_EQ(form->ListBoxXY.Items(), expected);
  EXPECT_TRUE(backend.Boxes().empty());
}

TEST_F(ListEditing, AddRestartsAHeldTrackerWithoutChangingTheFieldsFirst) {
  desktop.PlaceCursor({40, 50});
  backend.RunFor(100);
  form->TimerGetXY.SetEnabled(false);
  desktop.PlaceCursor({600, 700});
  backend.RunFor(1000);
  backend.UserClick(form->Button_AddXY);  // at 1100
  EXPECT_EQ(form->ListBoxXY.Items(), Entries{"40|50|leftclick"});
  EXPECT_TRUE(form->TimerGetXY.Enabled());
  EXPECT_EQ(backend.NextTick(form->TimerGetXY), 1200u);
  backend.RunFor(100);
  EXPECT_EQ(form->Edit_X.Text(), "600");

  // While tracking, add keeps the running schedule.
  backend.RunFor(50);  // at 1250
  backend.UserClick(form->Button_AddXY);
  EXPECT_EQ(backend.NextTick(form->TimerGetXY), 1300u);
}

TEST_F(ListEditing, DeleteRemovesTheSelectedEntryAndClearRemovesAll) {
  for (const char* entry : {"a", "b", "c", "b"}) {
    form->ListBoxXY.Add(entry);
  }
  backend.UserClick(form->Button_DelXY);  // nothing selected
  EXPECT_EQ(form->ListBoxXY.Count(), 4);
  form->ListBoxXY.SetItemIndex(1);
  backend.UserClick(form->Button_DelXY);
  EXPECT_EQ(form->ListBoxXY.Items(), (Entries{"a", "c", "b"}));
  backend.UserClick(form->Button1);
  EXPECT_EQ(form->ListBoxXY.Count(), 0);
  backend.UserClick(form->Button1);  // clearing an empty list changes nothing
  backend.UserClick(form->Button_DelXY);
  EXPECT_TRUE(backend.Boxes().empty());
}

TEST_F(ListEditing, SaveThenLoadRestoresTheList) {
  const Entries list{"1|2|leftclick", "", "café|x|movemouse"};
  for (const auto& entry : list) {
    form->ListBoxXY.Add(entry);
  }
  backend.UserClick(form->Button5);
  const std::string path = form->AppDir + "set.dat";
  EXPECT_EQ(files.files.at(path), Bytes("1|2|leftclick\r\n\r\ncaf\xE9|x|movemouse\r\n"));
  backend.UserClick(form->Button1);
  backend.UserClick(form->Button6);
  EXPECT_EQ(form->ListBoxXY.Items(), list);
  EXPECT_TRUE(backend.Boxes().empty());
}

TEST_F(ListEditing, SavesUseTheEncodingOfTheLastLoad) {
  const std::string path = form->AppDir + "set.dat";
  files.files[path] = Bytes(
      "\xFF\xFE"
      "a\0\r\0\n\0"s);
  backend.UserClick(form->Button6);
  backend.UserClick(form->Button5);
  EXPECT_EQ(files.files.at(path), Bytes("\xFF\xFE"
                                        "a\0\r\0\n\0"s));

  backend.UserClick(form->Button1);
  backend.UserClick(form->Button5);  // the mark alone
  EXPECT_EQ(files.files.at(path), Bytes("\xFF\xFE"));

  files.files[path] = Bytes("b\r\n");  // no mark: back to the ANSI code page
  backend.UserClick(form->Button6);
  backend.UserClick(form->Button5);
  EXPECT_EQ(files.files.at(path), Bytes("b\r\n"));
}

TEST_F(ListEditing, AFailedLoadLeavesTheListAndTheEncodingAsTheyWere) {
  form->ListBoxXY.Add("unsaved|1|leftclick");
  form->SaveEncoding = TextEncoding::Utf16BE;

  backend.UserClick(form->Button6);  // no set.dat
  const std::string path = form->AppDir + "set.dat";
  ASSERT_EQ(backend.Boxes().size(), 1u);
  EXPECT_EQ(backend.Boxes()[0].text, "Cannot open file \"" + path + "\". File not found.");
  EXPECT_EQ(backend.Boxes()[0].icon, BoxIcon::Error);

  files.files[path] = Bytes(
      "\xEF\xBB\xBF"
      "bad\xFF\r\n");
  backend.UserClick(form->Button6);
  ASSERT_EQ(backend.Boxes().size(), 2u);
  EXPECT_EQ(backend.Boxes()[1].text,
            "No mapping for the Unicode character exists in the target multi-byte code page.");

  EXPECT_EQ(form->ListBoxXY.Items(), Entries{"unsaved|1|leftclick"});
  EXPECT_EQ(form->SaveEncoding, TextEncoding::Utf16BE);
}

TEST_F(ListEditing, AListThatRefusesAnEntryKeepsTheOnesLoadedBefore) {
  files.files[form->AppDir + "set.dat"] = Bytes("a\r\nb\r\nc\r\nd\r\n");
  backend.list_capacity = 2;
  backend.UserClick(form->Button6);
  EXPECT_EQ(form->ListBoxXY.Items(), (Entries{"a", "b"}));
  ASSERT_EQ(backend.Boxes().size(), 1u);
  EXPECT_EQ(backend.Boxes()[0].text, "Unable to insert a line.");
}

TEST_F(ListEditing, AFailedSaveIsReportedAndTheListStays) {
  form->ListBoxXY.Add("x");
  files.save_failure = "Stream write error";
  backend.UserClick(form->Button5);
  ASSERT_EQ(backend.Boxes().size(), 1u);
  EXPECT_EQ(backend.Boxes()[0].text, "Stream write error.");
  EXPECT_EQ(form->ListBoxXY.Items(), Entries{"x"});
}

TEST_F(ListEditing, SavesAndLoadsWhereTheServicesKeepTheList) {
  list_place.folder = "/home/u/.local/share/vardelin";
  const std::string path = "/home/u/.local/share/vardelin/set.dat";

  backend.UserClick(form->Button6);  // nothing saved yet
  ASSERT_EQ(backend.Boxes().size(), 1u);
  EXPECT_EQ(backend.Boxes()[0].text, "Cannot open file \"" + path + "\". File not found.");

  form->ListBoxXY.Add("1|2|leftclick");
  backend.UserClick(form->Button5);
  EXPECT_EQ(list_place.folders_made, 1) << "the folder is made before the file is written";
  EXPECT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.files.at(path), Bytes("1|2|leftclick\r\n"));

  backend.UserClick(form->Button1);
  backend.UserClick(form->Button6);
  EXPECT_EQ(form->ListBoxXY.Items(), Entries{"1|2|leftclick"});
  EXPECT_EQ(backend.Boxes().size(), 1u);
}

TEST_F(ListEditing, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
  list_place.folder = "/home/u/.local/share/vardelin";
  list_place.folder_failure =
      "Cannot create file \"/home/u/.local/share/vardelin/set.dat\". Not a directory";
  form->ListBoxXY.Add("x");
  backend.UserClick(form->Button5);
  ASSERT_EQ(backend.Boxes().size(), 1u);
  EXPECT_EQ(backend.Boxes()[0].text,
            "Cannot create file \"/home/u/.local/share/vardelin/set.dat\". Not a directory.");
  EXPECT_TRUE(files.files.empty());
  EXPECT_EQ(form->ListBoxXY.Items(), Entries{"x"});
}

}  // namespace
