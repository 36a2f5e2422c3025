#pragma once

#include "desktop/Shell.h"

// The shell on a Linux desktop: addresses open with xdg-open, the desktop
// folder is XDG_DESKTOP_DIR (else ~/Desktop), shortcuts are Desktop Entry files.
class LinuxShell : public Shell {
 public:
  void OpenAddress(const std::string& address) override;
  // "Desktop" is the desktop folder when it exists; no folder reads as a key
  // that cannot be opened.
  ShellFolderValue ReadShellFolderValue(const std::string& name) override;
  bool SaveShortcut(const std::string& target, const std::string& link_path,
                    const std::string& description) override;
  char PathSeparator() const override { return '/'; }
  std::string ShortcutExtension() const override { return ".desktop"; }
  std::string ExePath() override;
};

// The user's desktop folder by the XDG rules; empty when it cannot be told or
// the user turned it off.
std::string XdgDesktopFolder();
