// Reads and drives the main window of the running program from outside, as
// another process sees it, finding its controls by the table of controls.
//   window_driver <controls.tsv> <dpi> <site address> inspect
//     compares the window with the table; prints one line per control
//     ("name centre-x centre-y", screen pixels) and a line per difference;
//     exits 0 when the window matches.
//   ... text NAME     prints the control's text
//   ... items NAME    prints a list box's items, one a line
//   ... click NAME    clicks a button or an option as the user would
//   ... where NAME    prints the control's centre on the screen
//   ... rect NAME     prints its left, top, right and bottom on the screen
//   ... visible NAME  prints "visible" when it shows (its page too), else "hidden"
//   ... accessible NAME  prints the role and the name a screen reader announces
//                     for the control ("graphic 打开官方网站")
//   ... settext NAME TEXT  puts the text into an edit
//   ... box           prints the text of the message box the window shows and
//                     closes it with its button
//   ... restore       does what a click on the taskbar button does: restores the
//                     application window (SC_RESTORE) and brings it to the front
//   ... state         prints "application" and "form" lines (iconic or normal,
//                     visible or hidden), "foreground" (form, application, other)
//                     and "focus" (the focused control's name, form, application
//                     or none)
#include "ControlTable.h"
#include "desktop/win32/WideText.h"
#include "ui/win32/Win32Handles.h"

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Row = ControlRow;

struct Native {
  HWND window;
  std::wstring window_class;
  RECT rect;  // relative to the parent's client area
  bool matched = false;
};

int failures = 0;

void Fail(const std::string& what) {
  std::printf("MISMATCH %s\n", what.c_str());
  ++failures;
}

const std::map<std::string, std::wstring> kClasses{
    {"Edit", L"Edit"},
    {"Label", L"Static"},
    {"Button", L"Button"},
    {"RadioButton", L"Button"},
    {"ListBox", L"ListBox"},
    {"GroupBox", L"VardelinPanel"},
    {"TabSheet", L"VardelinPanel"},
    {"PageControl", L"SysTabControl32"},
    {"Image", L"VardelinImage"},
    {"StatusBar", L"msctls_statusbar32"},
};

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::string WindowText(HWND window) {
  wchar_t text[512] = {};
  // WM_GETTEXT crosses processes for standard controls.
  SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  return Narrow(text);
}

// Status bar and tab texts do not cross processes by themselves: the buffer
// has to live in the program's process.
class RemoteBuffer {
 public:
  RemoteBuffer(HWND window, SIZE_T size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    memory_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteBuffer() {
    VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    CloseHandle(process_);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;
  void* Address() const { return memory_; }
  void Write(const void* data, SIZE_T size, SIZE_T offset = 0) {
    WriteProcessMemory(process_, static_cast<char*>(memory_) + offset, data, size, nullptr);
  }
  void Read(void* data, SIZE_T size, SIZE_T offset = 0) {
    ReadProcessMemory(process_, static_cast<char*>(memory_) + offset, data, size, nullptr);
  }

 private:
  SIZE_T size_;
  HANDLE process_ = nullptr;
  void* memory_ = nullptr;
};

std::string StatusText(HWND bar) {
  RemoteBuffer buffer(bar, 1024);
  SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(buffer.Address()));
  wchar_t text[512] = {};
  buffer.Read(text, sizeof text - sizeof(wchar_t));
  return Narrow(text);
}

std::string TabText(HWND tabs, int index) {
  RemoteBuffer buffer(tabs, sizeof(TCITEMW) + 1024);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(buffer.Address()) + sizeof(TCITEMW));
  item.cchTextMax = 500;
  buffer.Write(&item, sizeof item);
  SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(buffer.Address()));
  wchar_t text[512] = {};
  buffer.Read(text, 1000, sizeof(TCITEMW));
  return Narrow(text);
}

void Collect(HWND parent, std::vector<Native>& out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // The tab control's own scroll arrows are part of it, not a control.
    if (ClassOf(child) == L"msctls_updown32") {
      continue;
    }
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    out.push_back({child, ClassOf(child), rect});
    Collect(child, out);
  }
}

int Scale(int value, int dpi) {
  return MulDiv(value, dpi, 96);
}

std::string TextOf(const Native& native, const Row& row) {
  if (row.kind == "StatusBar") {
    return StatusText(native.window);
  }
  if (row.kind == "TabSheet") {
    HWND tabs = GetParent(native.window);
    int index = 0;
    for (HWND page = GetWindow(tabs, GW_CHILD); page != native.window && page != nullptr;
         page = GetWindow(page, GW_HWNDNEXT)) {
      index += ClassOf(page) == L"VardelinPanel" ? 1 : 0;
    }
    return TabText(tabs, index);
  }
  return WindowText(native.window);
}

bool Matches(const Native& native, const Row& row, int dpi, bool compare_text = true) {
  if (native.matched || native.window_class != kClasses.at(row.kind)) {
    return false;
  }
  const LONG style = GetWindowLongW(native.window, GWL_STYLE);
  const bool radio =
      native.window_class == L"Button" && (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
  if ((row.kind == "RadioButton") != radio && native.window_class == L"Button") {
    return false;
  }
  if (native.rect.left != Scale(row.left, dpi) || native.rect.top != Scale(row.top, dpi)) {
    return false;
  }
  if (row.width >= 0 && (native.rect.right - native.rect.left != Scale(row.width, dpi) ||
                         native.rect.bottom - native.rect.top != Scale(row.height, dpi))) {
    return false;
  }
  return !compare_text || TextOf(native, row) == row.text;
}

// The control's window: found by its place, and by its text where the user
// cannot change that.
HWND Find(HWND form, const std::vector<Row>& rows, const std::string& name, int dpi) {
  std::vector<Native> natives;
  Collect(form, natives);
  for (const auto& row : rows) {
    if (row.name != name) {
      continue;
    }
    const bool fixed_text = row.kind != "Edit" && row.kind != "ListBox" && row.kind != "StatusBar";
    for (const auto& native : natives) {
      if (Matches(native, row, dpi, fixed_text)) {
        return native.window;
      }
    }
  }
  return nullptr;
}

// The name of a window of ours as the table or the state lines call it.
std::string NameOf(HWND form, const std::vector<Row>& rows, int dpi, HWND window) {
  if (window == nullptr) {
    return "none";
  }
  if (window == form) {
    return "form";
  }
  if (window == GetWindow(form, GW_OWNER)) {
    return "application";
  }
  std::vector<Native> natives;
  Collect(form, natives);
  for (const auto& row : rows) {
    for (const auto& native : natives) {
      if (native.window == window && Matches(native, row, dpi, false)) {
        return row.name;
      }
    }
  }
  return "other";
}

// What a screen reader asks the program for the control, over MSAA.
std::string Accessible(HWND window) {
  const ComApartment com;
  ComPtr<IAccessible> object;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible), object.OutVoid()))) {
    return "no accessible object";
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role{};
  wchar_t role_text[64] = {};
  if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) {
    GetRoleTextW(static_cast<DWORD>(role.lVal), role_text, 64);
  }
  VariantClear(&role);
  std::string said = Narrow(role_text) + " ";
  BSTR name = nullptr;
  if (object->get_accName(self, &name) == S_OK && name != nullptr) {
    said += Narrow(name);
  }
  SysFreeString(name);
  return said;
}

std::string ShowState(HWND window) {
  return std::string(IsIconic(window) ? "iconic" : "normal") +
         (IsWindowVisible(window) ? " visible" : " hidden");
}

void PrintState(HWND form, const std::vector<Row>& rows, int dpi) {
  HWND app = GetWindow(form, GW_OWNER);
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &thread);
  std::printf("application %s\n", ShowState(app).c_str());
  std::printf("form %s\n", ShowState(form).c_str());
  std::printf("foreground %s\n", NameOf(form, rows, dpi, GetForegroundWindow()).c_str());
  std::printf("focus %s\n", NameOf(form, rows, dpi, thread.hwndFocus).c_str());
}

// As the taskbar button of the application window does when clicked.
void RestoreFromTaskbar(HWND form) {
  HWND app = GetWindow(form, GW_OWNER);
  if (IsIconic(app)) {
    SendMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
  }
  SetForegroundWindow(app);
}

HWND OpenBox(HWND form) {
  for (int i = 0; i < 100; ++i) {
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
      if (ClassOf(w) == L"#32770" && GetWindow(w, GW_OWNER) == form && IsWindowVisible(w)) {
        return w;
      }
    }
    Sleep(50);
  }
  return nullptr;
}

int Drive(HWND form, const std::vector<Row>& rows, int dpi, const std::string& command,
          const std::string& name, const std::string& text) {
  if (command == "box") {
    HWND box = OpenBox(form);
    if (box == nullptr) {
      std::printf("no box\n");
      return 1;
    }
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (ClassOf(child) == L"Static" && !WindowText(child).empty()) {
        std::printf("%s\n", WindowText(child).c_str());
      }
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
  }
  if (command == "state") {
    PrintState(form, rows, dpi);
    return 0;
  }
  if (command == "restore") {
    RestoreFromTaskbar(form);
    return 0;
  }
  HWND control = Find(form, rows, name, dpi);
  if (control == nullptr) {
    std::printf("no control %s\n", name.c_str());
    return 1;
  }
  const Row* row = nullptr;
  for (const auto& candidate : rows) {
    row = candidate.name == name ? &candidate : row;
  }
  if (command == "text") {
    std::printf("%s\n", TextOf(Native{control, ClassOf(control), {}}, *row).c_str());
  } else if (command == "where") {
    RECT screen{};
    GetWindowRect(control, &screen);
    std::printf("%ld %ld\n", (screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2);
  } else if (command == "rect") {
    RECT screen{};
    GetWindowRect(control, &screen);
    std::printf("%ld %ld %ld %ld\n", screen.left, screen.top, screen.right, screen.bottom);
  } else if (command == "accessible") {
    std::printf("%s\n", Accessible(control).c_str());
  } else if (command == "visible") {
    std::printf("%s\n", IsWindowVisible(control) ? "visible" : "hidden");
  } else if (command == "settext") {
    const std::wstring wide = Widen(text);
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  } else if (command == "items") {
    const auto count = SendMessageW(control, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t item[512] = {};
      SendMessageW(control, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
      std::printf("%s\n", Narrow(item).c_str());
    }
  } else if (command == "click") {
    // Posted, as a real click is: the program may open a box in its handler.
    PostMessageW(control, BM_CLICK, 0, 0);
  } else {
    std::printf("unknown command %s\n", command.c_str());
    return 2;
  }
  return 0;
}

// The form once shown; started minimised, only its taskbar button may show.
HWND WaitForForm() {
  for (int i = 0; i < 600; ++i) {
    HWND form = FindWindowW(L"VardelinForm", nullptr);
    HWND app = form != nullptr ? GetWindow(form, GW_OWNER) : nullptr;
    if (form != nullptr && (IsWindowVisible(form) || (app != nullptr && IsWindowVisible(app)))) {
      Sleep(500);  // let it finish its first paint
      return form;
    }
    Sleep(100);
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::printf(
        "usage: window_driver controls.tsv dpi site "
        "inspect|text|items|click|where|rect|visible|accessible|settext|box|restore|state "
        "[name [text]]\n");
    return 2;
  }
  const int dpi = std::atoi(argv[2]);
  const std::string site = argv[3];
  std::string host = site.substr(site.find("//") + 2);
  host = host.substr(0, host.find('/'));
  const auto rows = ReadControlTable(argv[1], site, host);
  HWND form = WaitForForm();
  if (form == nullptr) {
    std::printf("MISMATCH no main window\n");
    return 1;
  }
  if (const std::string command = argv[4]; command != "inspect") {
    return Drive(form, rows, dpi, command, argc > 5 ? argv[5] : "", argc > 6 ? argv[6] : "");
  }

  if (WindowText(form) != "Vardelin-多功能版1.05.20160108") {
    Fail("caption: " + WindowText(form));
  }
  HWND owner = GetWindow(form, GW_OWNER);
  if (owner == nullptr || WindowText(owner) != "Vardelin") {
    Fail("application title: " + (owner != nullptr ? WindowText(owner) : std::string("no owner")));
  }
  const LONG style = GetWindowLongW(form, GWL_STYLE);
  if ((style & WS_MAXIMIZEBOX) != 0 || (style & WS_THICKFRAME) != 0 ||
      (style & WS_MINIMIZEBOX) == 0 || (style & WS_SYSMENU) == 0) {
    Fail("border and boxes: style " + std::to_string(style));
  }
  RECT client{};
  GetClientRect(form, &client);
  if (client.right != Scale(347, dpi) || client.bottom != Scale(455, dpi)) {
    Fail("client area " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
  }
  RECT frame{};
  GetWindowRect(form, &frame);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int dx = (frame.left - work.left) - (work.right - frame.right);
  const int dy = (frame.top - work.top) - (work.bottom - frame.bottom);
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) {
    Fail("not centred in the work area");
  }

  std::vector<Native> natives;
  Collect(form, natives);
  if (natives.size() != rows.size()) {
    Fail(std::to_string(natives.size()) + " child windows for " + std::to_string(rows.size()) +
         " controls");
  }
  std::map<std::string, HWND> found;
  for (const auto& row : rows) {
    bool matched = false;
    for (auto& native : natives) {
      if (Matches(native, row, dpi)) {
        native.matched = matched = true;
        found[row.name] = native.window;
        RECT screen{};
        GetWindowRect(native.window, &screen);
        std::printf("%s %ld %ld\n", row.name.c_str(), (screen.left + screen.right) / 2,
                    (screen.top + screen.bottom) / 2);
        break;
      }
    }
    if (!matched) {
      Fail(row.name);
    }
  }
  for (const auto& native : natives) {
    if (!native.matched) {
      Fail("unexpected " + Narrow(native.window_class) + " \"" + WindowText(native.window) +
           "\" at " + std::to_string(native.rect.left) + "," + std::to_string(native.rect.top) +
           " " + std::to_string(native.rect.right - native.rect.left) + "x" +
           std::to_string(native.rect.bottom - native.rect.top));
    }
  }
  // Within each parent, the tab stops come in the table's tab order.
  for (const auto& row : rows) {
    if (found.count(row.name) == 0) {
      continue;
    }
    if (row.tab < 0) {
      if ((GetWindowLongW(found[row.name], GWL_STYLE) & WS_TABSTOP) != 0) {
        Fail(row.name + " is a tab stop");
      }
      continue;
    }
    if ((GetWindowLongW(found[row.name], GWL_STYLE) & WS_TABSTOP) == 0) {
      Fail(row.name + " is not a tab stop");
    }
    for (const auto& later : rows) {
      if (later.parent == row.parent && later.tab > row.tab && found.count(later.name) != 0) {
        bool after = false;
        for (HWND w = found[row.name]; w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
          after = after || w == found[later.name];
        }
        if (!after) {
          Fail(later.name + " comes before " + row.name + " in the tab order");
        }
      }
    }
  }
  std::printf("%d mismatches\n", failures);
  return failures == 0 ? 0 : 1;
}
