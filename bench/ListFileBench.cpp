// How fast the list file codec reads a 10 MB list, against the least any
// reader does: reading the same file into memory and counting its line
// breaks. Both are timed side by side in one run, per encoding.
#include "click/ListFileCodec.h"

#ifdef _WIN32
#include "desktop/win32/Win32AnsiCodePage.h"
using PlatformCodePage = Win32AnsiCodePage;
#else
#include "desktop/posix/IconvCodePage.h"
struct PlatformCodePage : IconvCodePage {
  PlatformCodePage() : IconvCodePage(IconvCodePage::LocaleCharset()) {}
};
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  const PlatformCodePage ansi;
  std::vector<std::string> list;
  std::size_t size = 0;
  for (int i = 0; size < 10u * 1024 * 1024; ++i) {
    list.push_back(std::to_string(100 + i % 1800) + "|" + std::to_string(50 + i % 1000) +
                   (i % 4 == 0   ? "|leftclick"
                    : i % 4 == 1 ? "|leftclick2"
                    : i % 4 == 2 ? "|rightclick"
                                 : "|movemouse"));
    size += list.back().size() + 2;
  }
  const auto path = std::filesystem::temp_directory_path() / "vardelin-bench-set.dat";
  const struct {
    const char* name;
    TextEncoding encoding;
  } encodings[] = {{"ANSI", TextEncoding::Ansi},
                   {"UTF-8", TextEncoding::Utf8},
                   {"UTF-16 LE", TextEncoding::Utf16LE}};
  std::printf("%zu entries\n", list.size());
  for (const auto& e : encodings) {
    const auto bytes = EncodeListFile(list, e.encoding, ansi);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::size_t sink = 0;
    const double baseline = MedianMs(7, [&] {
      const auto read = ReadFile(path);
      sink += static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    });
    const double codec =
        MedianMs(7, [&] { sink += DecodeListFile(ReadFile(path), ansi).entries.size(); });
    const double mb = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    std::printf(
        "%-9s %6.1f MB  read+count %7.1f ms (%6.0f MB/s)  read+decode %7.1f ms (%6.0f MB/s)  "
        "speed ratio %.2f  [%zu]\n",
        e.name, mb, baseline, mb / baseline * 1000, codec, mb / codec * 1000, baseline / codec,
        sink % 10);
  }
  std::filesystem::remove(path);
  return 0;
}
