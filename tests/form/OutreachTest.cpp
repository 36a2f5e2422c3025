#include "FormFixture.h"
#include "outreach/SiteLinks.h"

#include <string>
#include <vector>

namespace {

using Outreach = FormTest;
using Shortcut = RecordingShell::Shortcut;
using Kind = ShellFolderValue::Kind;

const std::string kSite(SiteAddress());

ShellFolderValue Value(Kind kind, std::string text) {
  ShellFolderValue value;
  value.kind = kind;
  value.text = std::move(text);
  return value;
}

TEST_F(Outreach, TheThreeLinksOpenTheSitePageWithTheCurrentVersion) {
  backend.UserClick(form->Image1);
  backend.UserClick(form->Button2);
  backend.UserClick(form->Label6);
  form->EditVer.SetText("2.0 beta&x");
  backend.UserClick(form->Label6);
  const std::string page = kSite + "/?qq=Vardelin";
  EXPECT_EQ(shell.opened, (std::vector<std::string>{page + "1.05.20160108", page + "1.05.20160108",
                                                    page + "1.05.20160108", page + "2.0 beta&x"}));
  EXPECT_EQ(form->Label6.Text(), kSite + "/");
}

TEST_F(Outreach, TheStatusTextComesBackOnAMoveOverTheSettingsGroup) {
  const std::string site_text = "Quillmere 为您提供综合免费服务 " + std::string(HostName(kSite));
  EXPECT_EQ(form->StatusBar1.Text(), site_text);
  form->StopClicking();
  EXPECT_EQ(form->StatusBar1.Text(), "已经停止...");
  form->GroupBox1.OnMouseMove();
  EXPECT_EQ(form->StatusBar1.Text(), site_text);
  EXPECT_EQ(HostName("http://www.quillmere.com"), "www.quillmere.com");
}

TEST_F(Outreach, ShortcutsGoToTheDesktopFolderOrNowhere) {
  struct Case {
    const char* why;
    ShellFolderValue value;
    bool saves_fail;
    std::vector<Shortcut> shortcuts;
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases{
      {"a desktop folder",
       Value(Kind::Text, "C:\\Users\\me\\Desktop"),
       false,
       {{"C:\\Program Files\\Vardelin\\Vardelin.exe", "C:\\Users\\me\\Desktop\\Vardelin.lnk",
         "Quillmere"},
        {kSite + "/?qq=VardelinD", "C:\\Users\\me\\Desktop\\Dovremark.lnk", "Quillmere"}},
       {}},
      // With no desktop folder nothing is written and nothing is said: the
      // program starts without a box on every F8.
      {"the key cannot be opened", Value(Kind::KeyMissing, ""), false, {}, {}},
      {"no Desktop value", Value(Kind::ValueMissing, ""), false, {}, {}},
      {"an empty Desktop value", Value(Kind::Text, ""), false, {}, {}},
      {"saving fails",
       Value(Kind::Text, "D:\\Desk"),
       true,
       {{"C:\\Program Files\\Vardelin\\Vardelin.exe", "D:\\Desk\\Vardelin.lnk", "Quillmere"},
        {kSite + "/?qq=VardelinD", "D:\\Desk\\Dovremark.lnk", "Quillmere"}},
       {"创建快捷方式失败"}},
      // The text ends in a quote, whose code is below the full stop's: none is added.
      {"a value that is not text",
       Value(Kind::OtherType, ""),
       false,
       {},
       {"Invalid data type for 'Desktop'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    shell.desktop = c.value;
    shell.saves_fail = c.saves_fail;
    shell.shortcuts.clear();
    form->ListBoxXY.Add("1|1|movemouse");
    const std::size_t before = backend.Boxes().size();
    backend.UserClick(form->Button3);
    std::vector<std::string> texts;
    for (std::size_t i = before; i < backend.Boxes().size(); ++i) {
      texts.push_back(backend.Boxes()[i].text);
      EXPECT_EQ(backend.Boxes()[i].icon,
                c.value.kind == Kind::OtherType ? BoxIcon::Error : BoxIcon::None);
    }
    EXPECT_EQ(shell.shortcuts, c.shortcuts);
    EXPECT_EQ(texts, c.boxes);
    EXPECT_TRUE(form->Timer_Click.Running()) << "the runner is on before the shortcuts";
  }
}

TEST_F(Outreach, StartingThreeTimesWritesTheShortcutsEachTime) {
  form->ListBoxXY.Add("1|1|movemouse");
  for (int i = 0; i < 3; ++i) {
    backend.UserClick(form->Button3);
  }
  EXPECT_EQ(shell.shortcuts.size(), 6u);
  EXPECT_EQ(shell.folders_read, std::vector<std::string>(6, "Desktop"));
}

}  // namespace
