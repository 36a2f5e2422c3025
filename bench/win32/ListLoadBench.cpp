// Loading a 100,000-entry set.dat into the real Win32 list box of the main
// window, against the codec's own time for the same file, side by side.
// Runs under Wine on a display (scripts/with-xvfb.sh).
#include "click/ListFileCodec.h"
#include "program/win32/Win32FormServices.h"
#include "ui/Application.h"
#include "ui/Unit1.h"
#include "ui/win32/Win32Backend.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  Win32Backend backend(GetModuleHandleW(nullptr), SW_SHOWNOACTIVATE);
  TApplication app(backend);
  app.Initialize();
  Win32FormServices services(backend);
  TForm1 form(app, services.Get());
  app.CreateForm(form);
  form.TimerGetXY.SetEnabled(false);

  std::vector<std::string> list;
  for (int i = 0; i < 100000; ++i) {
    list.push_back(std::to_string(100 + i % 1800) + "|" + std::to_string(50 + i % 1000) +
                   "|leftclick");
  }
  const std::string path = form.ListFilePath();
  services.files.ReplaceWhole(path, EncodeListFile(list, TextEncoding::Ansi, services.ansi));

  std::size_t loaded = 0;
  const double codec = MedianMs(5, [&] {
    loaded = DecodeListFile(services.files.ReadWhole(path), services.ansi).entries.size();
  });
  const double list_box = MedianMs(5, [&] { form.Button6Click(); });
  std::printf(
      "100,000 entries: codec (read and decode) %.1f ms, load into the list box %.1f ms, ratio "
      "%.2f "
      "[%zu decoded, %d in the list]\n",
      codec, list_box, list_box / codec, loaded, form.ListBoxXY.Count());
  DeleteFileW(std::wstring(path.begin(), path.end()).c_str());
  form.Close();
  return 0;
}
