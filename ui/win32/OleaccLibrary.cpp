#include "ui/win32/OleaccLibrary.h"

#include <string>
#include <utility>

namespace {

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

bool OleaccLibrary::Load() {
  if (!std::exchange(tried_, true)) {
    // By its full path: never a file of that name planted beside the program.
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
      module_.reset(LoadLibraryW((std::wstring(folder, length) + L"\\oleacc.dll").c_str()));
    }
    if (module_ != nullptr) {
      create_standard_ =
          Lookup<decltype(create_standard_)>(module_.get(), "CreateStdAccessibleObject");
      result_from_object_ =
          Lookup<decltype(result_from_object_)>(module_.get(), "LresultFromObject");
    }
  }
  return create_standard_ != nullptr && result_from_object_ != nullptr;
}

bool OleaccLibrary::StandardClientObject(HWND window, IAccessible** object) {
  return Load() && SUCCEEDED(create_standard_(window, OBJID_CLIENT, __uuidof(IAccessible),
                                              reinterpret_cast<void**>(object)));
}

LRESULT OleaccLibrary::ResultFor(WPARAM wparam, IAccessible* object) {
  return Load() ? result_from_object_(__uuidof(IAccessible), wparam, object) : 0;
}
