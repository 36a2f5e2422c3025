#include "ui/Unit1.h"

#include "click/ClickEntry.h"
#include "click/ClickRunner.h"
#include "click/IntegerText.h"
#include "desktop/HotKeyTable.h"
#include "outreach/SiteLinks.h"
#include "outreach/Unit_CreateSoftLink.h"
#include "ui/AppDir.h"
#include "ui/Application.h"

#include <utility>

namespace {

void Place(TControl& control, Rect bounds, std::string text = {}, int tab_order = -1) {
  control.SetBounds(bounds);
  control.SetText(std::move(text));
  control.SetTabOrder(tab_order);
}

// Labels size themselves to their text: only where they start is given.
void PlaceLabel(TLabel& label, int left, int top, std::string text) {
  Place(label, {left, top, 0, 0}, std::move(text));
}

}  // namespace

TForm1::TForm1(TApplication& app, FormServices services)
    : TForm(app, "Form1"),
      Image1(app, "Image1", this),
      PageControl1(app, "PageControl1", this),
      TabSheet1(app, "TabSheet1", &PageControl1),
      GroupBox1(app, "GroupBox1", &TabSheet1),
      Label7(app, "Label7", &GroupBox1),
      EditClickTime(app, "EditClickTime", &GroupBox1),
      Label4(app, "Label4", &GroupBox1),
      Edit_X(app, "Edit_X", &GroupBox1),
      Edit_Y(app, "Edit_Y", &GroupBox1),
      Label9(app, "Label9", &GroupBox1),
      Label11(app, "Label11", &GroupBox1),
      RadioButton_C1(app, "RadioButton_C1", &GroupBox1),
      RadioButton_C2(app, "RadioButton_C2", &GroupBox1),
      RadioButton_C3(app, "RadioButton_C3", &GroupBox1),
      RadioButton_C4(app, "RadioButton_C4", &GroupBox1),
      Label10(app, "Label10", &GroupBox1),
      ListBoxXY(app, "ListBoxXY", &GroupBox1),
      Button_AddXY(app, "Button_AddXY", &GroupBox1),
      Button_DelXY(app, "Button_DelXY", &GroupBox1),
      Button1(app, "Button1", &GroupBox1),
      Button5(app, "Button5", &GroupBox1),
      Button6(app, "Button6", &GroupBox1),
      Label8(app, "Label8", &GroupBox1),
      TabSheet3(app, "TabSheet3", &PageControl1),
      GroupBox2(app, "GroupBox2", &TabSheet3),
      Label1(app, "Label1", &GroupBox2),
      Label2(app, "Label2", &GroupBox2),
      Label3(app, "Label3", &GroupBox2),
      EditVer(app, "EditVer", &GroupBox2),
      Label5(app, "Label5", &GroupBox2),
      Label6(app, "Label6", &GroupBox2),
      Button3(app, "Button3", this),
      Button2(app, "Button2", this),
      Button4(app, "Button4", this),
      StatusBar1(app, "StatusBar1", this),
      Timer_Click(app, "Timer_Click", false, 0),
      TimerGetXY(app, "TimerGetXY", true, 100),
      services_(services) {
  BuildLayout();
  BindHandlers();
}

void TForm1::BuildLayout() {
  SetText("Vardelin-多功能版");
  SetBounds({0, 0, 347, 455});
  SetFont("宋体", 12);

  Place(Add(Image1), {0, 0, 347, 81});
  Image1.SetAlign(Align::Top);
  Image1.SetPicture(App().Backend().BannerPicture());

  Place(Add(PageControl1), {0, 81, 347, 320}, {}, 0);
  Place(Add(TabSheet1), {4, 24, 339, 292}, "软件设置");
  Place(Add(GroupBox1), {0, 0, 339, 292});
  PlaceLabel(Add(Label7), 16, 20, "点击周期:                  1000=1秒");
  Place(Add(EditClickTime), {80, 17, 89, 20}, "1000", 2);
  PlaceLabel(Add(Label4), 16, 49, "鼠标坐标:");
  Place(Add(Edit_X), {80, 46, 41, 20}, "0", 0);
  Place(Add(Edit_Y), {128, 46, 41, 20}, "0", 1);
  PlaceLabel(Add(Label9), 184, 49, "按 Ctrl+S  确定坐标");
  PlaceLabel(Add(Label11), 16, 78, "选择类型:");
  Place(Add(RadioButton_C1), {77, 76, 76, 17}, "左键单击", 3);
  Place(Add(RadioButton_C2), {148, 76, 76, 17}, "左键双击", 4);
  Place(Add(RadioButton_C3), {221, 76, 76, 17}, "右键单击", 9);
  Place(Add(RadioButton_C4), {77, 95, 84, 17}, "移动鼠标", 10);
  RadioButton_C1.SetChecked(true);
  PlaceLabel(Add(Label10), 16, 128, "批量坐标:");
  Place(Add(ListBoxXY), {16, 144, 153, 121}, {}, 5);
  ListBoxXY.SetItemHeight(12);
  Place(Add(Button_AddXY), {176, 144, 42, 22}, "添加", 6);
  Place(Add(Button_DelXY), {176, 168, 42, 22}, "删除", 7);
  Place(Add(Button1), {176, 192, 42, 22}, "清空", 8);
  Place(Add(Button5), {176, 216, 42, 22}, "保存", 11);
  Place(Add(Button6), {176, 240, 42, 22}, "加载", 12);
  PlaceLabel(Add(Label8), 16, 273, "按快捷键F9 或 Ctrl+A 结束自动点击");
  Label8.SetFontColor(0xFF0000);
  for (TEdit* edit : {&EditClickTime, &Edit_X, &Edit_Y}) {
    edit->SetEdges(EdgeStyle::BevelOnly);
  }
  ListBoxXY.SetEdges(EdgeStyle::BevelOnly);

  Place(Add(TabSheet3), {4, 24, 339, 292}, "关于我们");
  Place(Add(GroupBox2), {0, 0, 339, 292});
  PlaceLabel(Add(Label1), 16, 24, "软件名称:");
  PlaceLabel(Add(Label2), 77, 24, "Vardelin");
  PlaceLabel(Add(Label3), 16, 48, "软件版本:");
  Place(Add(EditVer), {78, 48, 99, 20}, VARDELIN_VERSION, 0);
  EditVer.SetEdges(EdgeStyle::None);
  PlaceLabel(Add(Label5), 16, 72, "官方网站:");
  PlaceLabel(Add(Label6), 77, 72, SiteCaption());
  Label6.SetCursor(CursorShape::HandPoint);
  PageControl1.SetActivePageIndex(0);

  Place(Add(Button3), {104, 408, 75, 25}, "开始 F8", 2);
  Place(Add(Button2), {184, 408, 75, 25}, "检测更新", 1);
  Place(Add(Button4), {264, 408, 75, 25}, "退出程序", 3);
  Place(Add(StatusBar1), {0, 435, 347, 20}, SiteStatusText());

  AddTimer(Timer_Click);
  AddTimer(TimerGetXY);
}

void TForm1::BindHandlers() {
  TimerGetXY.OnTimer = [this] { TimerGetXYTimer(); };
  Button_AddXY.OnClick = [this] { Button_AddXYClick(); };
  Button_DelXY.OnClick = [this] { Button_DelXYClick(); };
  Button1.OnClick = [this] { Button1Click(); };
  Button5.OnClick = [this] { Button5Click(); };
  Button6.OnClick = [this] { Button6Click(); };
  Button4.OnClick = [this] { Button4Click(); };
  Button3.OnClick = [this] { Button3Click(); };
  Timer_Click.OnTimer = [this] { Timer_ClickTimer(); };
  Image1.OnClick = [this] { Image1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  Label6.OnClick = [this] { Label6Click(); };
  GroupBox1.OnMouseMove = [this] { GroupBox1MouseMove(); };
}

namespace {

// Where each key stands in the table, which the ids follow.
enum HotKeyIndex { kF8, kF9, kCtrlS, kCtrlA };
static_assert(kHotKeySlots[kF8].action == HotKeyAction::Start);
static_assert(kHotKeySlots[kF9].action == HotKeyAction::Stop);
static_assert(kHotKeySlots[kCtrlS].action == HotKeyAction::Hold);
static_assert(kHotKeySlots[kCtrlA].action == HotKeyAction::Stop);

}  // namespace

void TForm1::RegisterHotKeys() {
  for (const auto& slot : kHotKeySlots) {
    HotKeyIds.push_back(services_.hot_keys.NewAtom(slot.atom_name));
  }
  for (std::size_t i = 0; i < HotKeyIds.size(); ++i) {
    // A key another program holds simply does nothing here.
    services_.hot_keys.Register(HotKeyIds[i], kHotKeySlots[i].modifiers,
                                kHotKeySlots[i].virtual_key);
  }
}

void TForm1::ReleaseHotKeys() {
  for (const std::uint16_t id : HotKeyIds) {
    services_.hot_keys.Unregister(id);
    services_.hot_keys.ReleaseAtom(id);
  }
  HotKeyIds.clear();
}

void TForm1::HotKey(std::uint16_t id) {
  if (HotKeyIds.size() != std::size(kHotKeySlots)) {
    return;
  }
  // Compared in this order, acting on every match.
  if (id == HotKeyIds[kCtrlS]) {
    HoldTracker();
  }
  if (id == HotKeyIds[kF8]) {
    Button3.Click();
    Button3.SetFocus();
  }
  if (id == HotKeyIds[kCtrlA]) {
    StopClicking();
  }
  if (id == HotKeyIds[kF9]) {
    StopClicking();
  }
}

void TForm1::Button3Click() {
  if (ListBoxXY.Count() == 0) {
    App().MessageBox(kAddPointsFirst);
    return;
  }
  if (EditClickTime.Text().empty()) {
    App().MessageBox(kSetPeriodFirst);
    return;
  }
  Timer_Click.SetEnabled(true);
  // A negative period is taken as its unsigned pattern, far beyond any wait.
  Timer_Click.SetInterval(static_cast<std::uint32_t>(IntegerText(EditClickTime.Text())));
  // The runner starts even where the desktop cannot click; the user must not
  // take the ticks for clicks.
  ShowNotices();
  CreateSelfShortcut(services_.shell);
  CreateSiteShortcut(services_.shell, [this](const std::string& text) { App().MessageBox(text); });
}

void TForm1::StopClicking() {
  Timer_Click.SetEnabled(false);
  Timer_Click.SetInterval(0);
  StatusBar1.SetText(kStoppedText);
}

void TForm1::Timer_ClickTimer() {
  RunTick(ListBoxXY.Items(), services_.desktop);
}

void TForm1::OpenSitePage() {
  services_.shell.OpenAddress(SitePageAddress(EditVer.Text()));
}

void TForm1::Image1Click() {
  OpenSitePage();
}

void TForm1::Button2Click() {
  OpenSitePage();
}

void TForm1::Label6Click() {
  OpenSitePage();
}

void TForm1::GroupBox1MouseMove() {
  StatusBar1.SetText(SiteStatusText());
}

void TForm1::FormCreate() {
  // The caption is composed once: editing the version later changes only the links.
  SetText(Text() + EditVer.Text());
  AppDir = AppDirFromExePath(App().Backend().ExePath());
  RegisterHotKeys();
  if (services_.notices != nullptr) {
    // Once none stands any more, the status bar rests on its usual text.
    services_.notices->Listen([this](const std::string& text) {
      StatusBar1.SetText(text.empty() ? SiteStatusText() : text);
    });
  }
}

void TForm1::FormDestroy() {
  ReleaseHotKeys();
}

void TForm1::HoldTracker() {
  if (TimerGetXY.Enabled()) {
    if (const auto cursor = services_.desktop.ReadCursorAtHold()) {
      ShowPosition(*cursor);
    }
  }
  TimerGetXY.SetEnabled(false);
  ShowNotices();
}

void TForm1::ShowNotices() {
  // The status bar's other texts replace a notice; asking for what the desktop
  // lacks brings it back.
  if (services_.notices != nullptr && !services_.notices->Text().empty()) {
    StatusBar1.SetText(services_.notices->Text());
  }
}

void TForm1::ShowPosition(ScreenPoint point) {
  Edit_X.SetText(std::to_string(point.x));
  Edit_Y.SetText(std::to_string(point.y));
}

void TForm1::TimerGetXYTimer() {
  // An unreadable cursor (a locked desktop) leaves the last position shown.
  if (const auto cursor = services_.desktop.ReadCursor()) {
    ShowPosition(*cursor);
  }
}

void TForm1::Button_AddXYClick() {
  // Tracking resumes, but the fields keep what they show until its next tick.
  TimerGetXY.SetEnabled(true);
  std::string suffix;
  const std::pair<TRadioButton*, ActionTag> options[] = {
      {&RadioButton_C1, ActionTag::LeftClick},
      {&RadioButton_C2, ActionTag::LeftClick2},
      {&RadioButton_C3, ActionTag::RightClick},
      {&RadioButton_C4, ActionTag::MoveMouse},
  };
  for (const auto& [option, tag] : options) {
    if (option->Checked()) {
      suffix = ActionTagSuffix(tag);
      break;
    }
  }
  ListBoxXY.Add(ComposeEntry(Edit_X.Text(), Edit_Y.Text(), suffix));
}

void TForm1::Button_DelXYClick() {
  if (const int selected = ListBoxXY.ItemIndex(); selected >= 0) {
    ListBoxXY.Delete(selected);
  }
}

void TForm1::Button1Click() {
  ListBoxXY.Clear();
}

void TForm1::Button5Click() {
  // Written beside set.dat and put in its place only when complete, so a
  // failed save leaves the old file as it was.
  services_.list_place.MakeFolder(AppDir);
  services_.files.ReplaceWhole(ListFilePath(),
                               EncodeListFile(ListBoxXY.Items(), SaveEncoding, services_.ansi));
}

void TForm1::Button6Click() {
  // Read and decoded before the list is touched: a missing or damaged file
  // leaves the list and the save encoding as they were.
  DecodedList loaded = DecodeListFile(services_.files.ReadWhole(ListFilePath()), services_.ansi);
  SaveEncoding = loaded.encoding;
  ListBoxXY.Clear();
  const TListBox::UpdateScope quiet(ListBoxXY);
  for (auto& entry : loaded.entries) {
    ListBoxXY.Add(std::move(entry));
  }
}

void TForm1::Button4Click() {
  Close();
}
