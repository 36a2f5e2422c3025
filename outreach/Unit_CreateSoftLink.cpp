#include "outreach/Unit_CreateSoftLink.h"

#include "base/AppError.h"
#include "base/ErrorTexts.h"
#include "outreach/SiteLinks.h"

#include <optional>

namespace {

// The desktop folder, or nothing when there is none to write to: a key that
// cannot be opened, or a value that is missing or empty. A shortcut is then
// not written anywhere else (not as a bare name in the working directory, not
// in the root of a drive).
std::optional<std::string> DesktopFolder(Shell& shell) {
  const std::string folder = ReadShellFolder(shell, "Desktop");
  if (folder.size() <= 1) {
    return std::nullopt;
  }
  return folder;
}

// Nothing to do without a desktop folder; otherwise whether the shell made the
// shortcut.
std::optional<bool> CreateOnDesktop(Shell& shell, const std::string& target,
                                    const std::string& base_name) {
  const auto folder = DesktopFolder(shell);
  if (!folder) {
    return std::nullopt;
  }
  return CreateShortcut(shell, target, *folder + base_name + shell.ShortcutExtension(),
                        kShortcutDescription);
}

}  // namespace

std::string ReadShellFolder(Shell& shell, const std::string& name) {
  const ShellFolderValue value = shell.ReadShellFolderValue(name);
  switch (value.kind) {
    case ShellFolderValue::Kind::KeyMissing:
      return {};
    case ShellFolderValue::Kind::ValueMissing:
      return std::string(1, shell.PathSeparator());
    case ShellFolderValue::Kind::Text:
      return value.text + shell.PathSeparator();
    case ShellFolderValue::Kind::OtherType:
      break;
  }
  throw AppError(FormatText(kInvalidDataType, name));
}

bool CreateShortcut(Shell& shell, const std::string& target, const std::string& link_path,
                    const std::string& description) {
  return shell.SaveShortcut(target, link_path, description);
}

bool CreateSelfShortcut(Shell& shell) {
  return CreateOnDesktop(shell, shell.ExePath(), "Vardelin").value_or(false);
}

void CreateSiteShortcut(Shell& shell, const std::function<void(const std::string&)>& message_box) {
  // A machine without a desktop folder is not a failure to report on every
  // start: only a shortcut that the shell could not make is.
  const auto made = CreateOnDesktop(shell, SiteShortcutTarget(), "Dovremark");
  if (made && !*made) {
    message_box(kShortcutFailed);
  }
}
