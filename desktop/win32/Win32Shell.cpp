#include "desktop/win32/Win32Shell.h"

#include "desktop/win32/ProgramPath.h"
#include "desktop/win32/WideText.h"

#include <objbase.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>
#include <vector>

namespace {

constexpr wchar_t kShellFolders[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

template <typename T>
struct Released {
  void operator()(T* object) const { object->Release(); }
};
template <typename T>
using UniqueCom = std::unique_ptr<T, Released<T>>;

}  // namespace

void Win32Shell::OpenAddress(const std::string& address) {
  // The result is not examined: nothing is reported when no browser opens.
  ShellExecuteW(owner_(), nullptr, Widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

ShellFolderValue Win32Shell::ReadShellFolderValue(const std::string& name) {
  HKEY opened = nullptr;
  // Read rights are all it needs: a key the user may only read still opens.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
    return {ShellFolderValue::Kind::KeyMissing, {}};
  }
  const UniqueKey key(opened);
  const std::wstring value_name = Widen(name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, nullptr, &size) !=
      ERROR_SUCCESS) {
    return {ShellFolderValue::Kind::ValueMissing, {}};
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    return {ShellFolderValue::Kind::OtherType, {}};
  }
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = size;
  RegQueryValueExW(key.get(), value_name.c_str(), nullptr, nullptr,
                   reinterpret_cast<BYTE*>(data.data()), &got);
  // Taken as stored, not expanded, up to its first NUL.
  return {ShellFolderValue::Kind::Text, Narrow(std::wstring(data.data()))};
}

bool Win32Shell::SaveShortcut(const std::string& target, const std::string& link_path,
                              const std::string& description) {
  IShellLinkW* created = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&created)))) {
    return false;
  }
  const UniqueCom<IShellLinkW> link(created);
  // Judged with FAILED: for a web address the path is set with S_FALSE, a
  // success that says it could not be resolved as a file.
  if (FAILED(link->SetPath(Widen(target).c_str())) ||
      FAILED(link->SetDescription(Widen(description).c_str()))) {
    return false;
  }
  IPersistFile* file = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    return false;
  }
  const UniqueCom<IPersistFile> persist(file);
  return SUCCEEDED(persist->Save(Widen(link_path).c_str(), TRUE));
}

std::string Win32Shell::ExePath() {
  return ProgramPath();
}
