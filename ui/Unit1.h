#pragma once

#include "click/ListFileCodec.h"
#include "desktop/AnsiCodePage.h"
#include "desktop/DesktopInput.h"
#include "desktop/FileStore.h"
#include "desktop/HotKeys.h"
#include "desktop/ListPlace.h"
#include "desktop/NoticeBoard.h"
#include "desktop/Shell.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/Timer.h"

#include <cstdint>
#include <string>
#include <vector>

// What the main window acts on outside itself; each entry point hands in the
// platform's, tests hand in substitutes.
struct FormServices {
  DesktopInput& desktop;
  FileStore& files;
  const AnsiCodePage& ansi;
  Shell& shell;
  HotKeys& hot_keys;
  ListPlace& list_place;
  // Where the desktop has something to say about itself (a service it lacks);
  // shown in the status bar.
  NoticeBoard* notices = nullptr;
};

inline constexpr char kAddPointsFirst[] = "请添加坐标.";
inline constexpr char kSetPeriodFirst[] = "请设置鼠标自动点击时间周期.";
inline constexpr char kStoppedText[] = "已经停止...";

// The main window: a settings page where the click list is built and an
// about page.
class TForm1 : public TForm {
 public:
  TForm1(TApplication& app, FormServices services);

  void FormCreate() override;
  void FormDestroy() override;
  void HotKey(std::uint16_t id) override;

  void TimerGetXYTimer();
  void Button_AddXYClick();
  void Button_DelXYClick();
  void Button1Click();
  void Button5Click();
  void Button6Click();
  void Button4Click();
  void Button3Click();
  void Timer_ClickTimer();
  void Image1Click();
  void Button2Click();
  void Label6Click();
  void GroupBox1MouseMove();
  // F9 and Ctrl+A: there is no stop button.
  void StopClicking();
  // Ctrl+S: the fields keep the position; where the desktop reads the cursor
  // only on request, the point under it now.
  void HoldTracker();

  // The list file, where the entry point keeps it.
  std::string ListFilePath() const { return services_.list_place.FilePath(AppDir); }

  // Unit state.
  std::string AppDir;
  std::vector<std::uint16_t> HotKeyIds;
  // The encoding of the last load that opened the list file.
  TextEncoding SaveEncoding = TextEncoding::Ansi;

  TImage Image1;
  TPageControl PageControl1;
  TTabSheet TabSheet1;
  TGroupBox GroupBox1;
  TLabel Label7;
  TEdit EditClickTime;
  TLabel Label4;
  TEdit Edit_X;
  TEdit Edit_Y;
  TLabel Label9;
  TLabel Label11;
  TRadioButton RadioButton_C1;
  TRadioButton RadioButton_C2;
  TRadioButton RadioButton_C3;
  TRadioButton RadioButton_C4;
  TLabel Label10;
  TListBox ListBoxXY;
  TButton Button_AddXY;
  TButton Button_DelXY;
  TButton Button1;
  TButton Button5;
  TButton Button6;
  TLabel Label8;
  TTabSheet TabSheet3;
  TGroupBox GroupBox2;
  TLabel Label1;
  TLabel Label2;
  TLabel Label3;
  TEdit EditVer;
  TLabel Label5;
  TLabel Label6;
  TButton Button3;
  TButton Button2;
  TButton Button4;
  TStatusBar StatusBar1;
  TTimer Timer_Click;
  TTimer TimerGetXY;

 private:
  void ShowPosition(ScreenPoint point);
  // What the desktop lacks, in the status bar again.
  void ShowNotices();
  void BuildLayout();
  void BindHandlers();
  void RegisterHotKeys();
  void ReleaseHotKeys();
  void OpenSitePage();

  FormServices services_;
};
