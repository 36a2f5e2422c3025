#include "desktop/win32/ProgramPath.h"

#include "desktop/win32/WideText.h"

#include <windows.h>

std::string ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return Narrow(path);
    }
    path.resize(path.size() * 2);  // a long path was cut: ask again with more room
  }
}
