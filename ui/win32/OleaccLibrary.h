#pragma once

#include <windows.h>

#include <oleacc.h>

#include <memory>
#include <type_traits>

// The accessibility library, loaded from the system folder when a screen
// reader first asks: the program file imports nothing for it, and a program
// that never meets a screen reader never loads it. Kept loaded while this
// object lives, as the objects handed out run its code.
class OleaccLibrary {
 public:
  // Windows' own object for the client area; false without the library.
  bool StandardClientObject(HWND window, IAccessible** object);
  // The reference to hand back from WM_GETOBJECT; 0 without the library.
  LRESULT ResultFor(WPARAM wparam, IAccessible* object);

 private:
  bool Load();

  struct ModuleFreer {
    void operator()(HMODULE module) const { FreeLibrary(module); }
  };
  std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer> module_;
  bool tried_ = false;
  decltype(&::CreateStdAccessibleObject) create_standard_ = nullptr;
  decltype(&::LresultFromObject) result_from_object_ = nullptr;
};
