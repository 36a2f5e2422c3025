#pragma once

#include <string>
#include <string_view>

// A Desktop Entry for a program (Type=Application) or a web address
// (Type=Link). Every value stays on its own line whatever the target holds.
std::string DesktopEntry(const std::string& target, const std::string& name,
                         const std::string& comment);

// A string value as a Desktop Entry line stores it.
std::string EscapeEntryValue(std::string_view text);

// One quoted Exec argument, before the value itself is escaped.
std::string QuoteExecArgument(std::string_view argument);
