#pragma once

#include "desktop/Shell.h"

#include <functional>
#include <string>

inline constexpr char kShellFoldersKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr char kShortcutDescription[] = "Quillmere";
inline constexpr char kShortcutFailed[] = "创建快捷方式失败";
inline constexpr char kInvalidDataType[] = "Invalid data type for '%s'";

// The named Shell Folders value followed by the path separator; a missing or
// empty value gives the separator alone, a key that cannot be opened an empty
// text. A value that is not text throws AppError "Invalid data type for '%s'".
std::string ReadShellFolder(Shell& shell, const std::string& name);

// One shortcut file; false when the shell could not make it.
bool CreateShortcut(Shell& shell, const std::string& target, const std::string& link_path,
                    const std::string& description);

// The program's own shortcut on the desktop; a failure says nothing.
bool CreateSelfShortcut(Shell& shell);

// The site's shortcut on the desktop; a shortcut the shell could not make
// shows "创建快捷方式失败" through the given message box. Without a desktop
// folder nothing is written and nothing is shown.
void CreateSiteShortcut(Shell& shell, const std::function<void(const std::string&)>& message_box);
