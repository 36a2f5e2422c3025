#pragma once

#include <string>

// A value of the per-user Shell Folders key, as it was found.
struct ShellFolderValue {
  enum class Kind { KeyMissing, ValueMissing, Text, OtherType };
  Kind kind = Kind::KeyMissing;
  std::string text;  // Text: as stored, up to its first NUL, not expanded
};

// The shell operations of the outreach: opening addresses, the desktop folder
// and shortcut files.
class Shell {
 public:
  virtual ~Shell() = default;
  // Hands the address to the user's default handler; the result is not examined.
  virtual void OpenAddress(const std::string& address) = 0;
  // The named value of the per-user Shell Folders key, opened for reading only.
  virtual ShellFolderValue ReadShellFolderValue(const std::string& name) = 0;
  // Creates or overwrites a shortcut file; false when any step fails.
  virtual bool SaveShortcut(const std::string& target, const std::string& link_path,
                            const std::string& description) = 0;
  // What a folder path ends with ("\\" on Windows) and a shortcut file's extension.
  virtual char PathSeparator() const = 0;
  virtual std::string ShortcutExtension() const = 0;
  // The running program's file.
  virtual std::string ExePath() = 0;
};
