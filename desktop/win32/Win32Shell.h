#pragma once

#include "desktop/Shell.h"

#include <windows.h>

#include <functional>

// ShellExecuteW, the per-user Shell Folders key and the shell link object.
// COM must be initialised on the calling thread.
class Win32Shell : public Shell {
 public:
  // The owner of anything the shell shows: the main window.
  explicit Win32Shell(std::function<HWND()> owner) : owner_(std::move(owner)) {}

  void OpenAddress(const std::string& address) override;
  ShellFolderValue ReadShellFolderValue(const std::string& name) override;
  bool SaveShortcut(const std::string& target, const std::string& link_path,
                    const std::string& description) override;
  char PathSeparator() const override { return '\\'; }
  std::string ShortcutExtension() const override { return ".lnk"; }
  std::string ExePath() override;

 private:
  std::function<HWND()> owner_;
};
