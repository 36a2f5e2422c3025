// Replays a click list with the real Windows desktop against the click target
// program and checks what the target's window received.
#include "ClickTargetLayout.h"
#include "click/ClickRunner.h"
#include "desktop/win32/Win32DesktopInput.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct Received {
  std::string message;
  ScreenPoint point;
  long time_ms = 0;
};

std::filesystem::path ProgramDir() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return std::filesystem::path(path).parent_path();
}

// The target program, started and waited for; closed and reaped on destruction.
class ClickTargetProcess {
 public:
  explicit ClickTargetProcess(const std::filesystem::path& log) {
    ready_.reset(CreateEventW(nullptr, TRUE, FALSE, click_target::kReadyEvent));
    std::wstring command =
        L"\"" + (ProgramDir() / L"click_target.exe").wstring() + L"\" \"" + log.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
      return;
    }
    process_.reset(info.hProcess);
    CloseHandle(info.hThread);
    started_ = WaitForSingleObject(ready_.get(), 60000) == WAIT_OBJECT_0;
    // Let the window manager map and raise the window before anything clicks.
    Sleep(1000);
  }

  ~ClickTargetProcess() { Close(); }

  bool Started() const { return started_; }

  void Close() {
    if (!process_) {
      return;
    }
    if (HWND window = FindWindowW(click_target::kWindowClass, nullptr)) {
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) {
      TerminateProcess(process_.get(), 1);
    }
    process_.reset();
  }

 private:
  UniqueHandle ready_;
  UniqueHandle process_;
  bool started_ = false;
};

std::vector<Received> ReadLog(const std::filesystem::path& log) {
  std::vector<Received> received;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Received r;
    fields >> r.message >> r.point.x >> r.point.y >> r.time_ms;
    received.push_back(r);
  }
  return received;
}

std::string Describe(const std::vector<Received>& received) {
  std::ostringstream out;
  for (const auto& r : received) {
    out << r.message << ' ' << r.point.x << ',' << r.point.y << " @" << r.time_ms << '\n';
  }
  return out.str();
}

TEST(RunTickOnDesktop, ClicksReachTheWindowUnderEachPointWithTheirPauses) {
  const auto log = ProgramDir() / L"click-target.log";
  std::filesystem::remove(log);
  ClickTargetProcess target(log);
  ASSERT_TRUE(target.Started()) << "the click target did not come up";

  using namespace click_target;
  const ScreenPoint left{kLeft + 40, kTop + 50};
  const ScreenPoint moved{kLeft + 400, kTop + 300};
  const ScreenPoint twice{kLeft + 240, kTop + 180};
  const ScreenPoint right{kLeft + 100, kTop + 320};
  auto entry = [](ScreenPoint p, const char* tag) {
    return std::to_string(p.x) + "|" + std::to_string(p.y) + "|" + tag;
  };
  const std::vector<std::string> list{entry(left, "leftclick"), entry(moved, "movemouse"),
                                      entry(twice, "leftclick2"), entry(right, "rightclick")};

  Win32DesktopInput desktop;
  const auto started = GetTickCount64();
  RunTick(list, desktop);
  const auto lasted = GetTickCount64() - started;
  const auto cursor = desktop.ReadCursor();
  Sleep(300);
  target.Close();

  EXPECT_GE(lasted, 800u + 800u + 900u + 1100u);
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(*cursor, right);

  const auto received = ReadLog(log);
  ASSERT_EQ(received.size(), 8u) << Describe(received);
  const struct {
    const char* message;
    const char* or_message;
    ScreenPoint point;
  } expected[] = {
      {"LBUTTONDOWN", "LBUTTONDOWN", left},    {"LBUTTONUP", "LBUTTONUP", left},
      {"LBUTTONDOWN", "LBUTTONDOWN", twice},   {"LBUTTONUP", "LBUTTONUP", twice},
      {"LBUTTONDBLCLK", "LBUTTONDOWN", twice}, {"LBUTTONUP", "LBUTTONUP", twice},
      {"RBUTTONDOWN", "RBUTTONDOWN", right},   {"RBUTTONUP", "RBUTTONUP", right},
  };
  for (std::size_t i = 0; i < received.size(); ++i) {
    EXPECT_TRUE(received[i].message == expected[i].message ||
                received[i].message == expected[i].or_message)
        << "message " << i << ":\n"
        << Describe(received);
    EXPECT_EQ(received[i].point, expected[i].point) << "message " << i << ":\n"
                                                    << Describe(received);
  }

  // The pauses between what the target saw: the click's 800 ms, the moved-to
  // entry's 800 ms, the 100 ms between the two clicks of a double click and
  // the double click's own 800 ms.
  auto gap = [&](std::size_t from, std::size_t to) {
    return received[to].time_ms - received[from].time_ms;
  };
  EXPECT_GE(gap(1, 2), 1600) << Describe(received);
  EXPECT_GE(gap(3, 4), 100) << Describe(received);
  EXPECT_GE(gap(5, 6), 800) << Describe(received);
}

}  // namespace
