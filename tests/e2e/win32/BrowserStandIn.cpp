// Stands in for the web browser in the test prefix: appends each address it
// is asked to open, one a line, to the file VARDELIN_BROWSER_LOG names.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  const char* log = std::getenv("VARDELIN_BROWSER_LOG");
  if (log == nullptr || argc < 2) {
    return 2;
  }
  std::wstring address = argv[1];
  std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, address.c_str(),
                                                                static_cast<int>(address.size()),
                                                                nullptr, 0, nullptr, nullptr)),
                   '\0');
  WideCharToMultiByte(CP_UTF8, 0, address.c_str(), static_cast<int>(address.size()), utf8.data(),
                      static_cast<int>(utf8.size()), nullptr, nullptr);
  if (std::FILE* file = std::fopen(log, "ab")) {
    std::fprintf(file, "%s\n", utf8.c_str());
    std::fclose(file);
  }
  return 0;
}
