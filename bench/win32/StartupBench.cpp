// Start-up time and peak memory of the program against a minimal Win32 window
// built the same way, measured alternately in one run.
//   startup_bench <program.exe> <window class> <baseline.exe> <window class> [runs]
// Start-up is from CreateProcess to the first visible top-level window of the
// new process with the given class; memory is the peak working set once shown.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
  double startup_ms = 0;
  double peak_mb = 0;
};

struct Search {
  DWORD pid;
  const wchar_t* window_class;
  HWND found;
};

BOOL CALLBACK FindShown(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (pid == search->pid && IsWindowVisible(window) && wcscmp(name, search->window_class) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

double Now() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

Sample Measure(const std::wstring& exe, const std::wstring& window_class) {
  std::wstring command = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  const double start = Now();
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    std::fprintf(stderr, "cannot start %ls\n", exe.c_str());
    std::exit(1);
  }
  Search search{info.dwProcessId, window_class.c_str(), nullptr};
  while (search.found == nullptr && Now() - start < 20000) {
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
      Sleep(0);
    }
  }
  Sample sample;
  sample.startup_ms = Now() - start;
  WaitForInputIdle(info.hProcess, 5000);
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(info.hProcess, &memory, sizeof memory);
  sample.peak_mb = static_cast<double>(memory.PeakWorkingSetSize) / (1024.0 * 1024.0);
  PostMessageW(search.found, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(info.hProcess, 1);
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return sample;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: startup_bench program class baseline class [runs]\n");
    return 2;
  }
  const int runs = argc > 5 ? std::max(1, _wtoi(argv[5])) : 10;
  std::vector<double> program_ms, baseline_ms, program_mb, baseline_mb;
  Measure(argv[1], argv[2]);  // warm the file cache and the wineserver
  Measure(argv[3], argv[4]);
  for (int i = 0; i < runs; ++i) {
    const Sample program = Measure(argv[1], argv[2]);
    const Sample baseline = Measure(argv[3], argv[4]);
    program_ms.push_back(program.startup_ms);
    baseline_ms.push_back(baseline.startup_ms);
    program_mb.push_back(program.peak_mb);
    baseline_mb.push_back(baseline.peak_mb);
  }
  const double p = Median(program_ms), b = Median(baseline_ms);
  std::printf(
      "start-up to window shown, median of %d: program %.1f ms, baseline %.1f ms, ratio %.2f\n",
      runs, p, b, p / b);
  std::printf("peak working set, median: program %.1f MB, baseline %.1f MB, ratio %.2f\n",
              Median(program_mb), Median(baseline_mb), Median(program_mb) / Median(baseline_mb));
  return 0;
}
