#pragma once

#include <string>
#include <string_view>

// The directory of the executable with a separator appended. A program in the
// root of a drive gets "C:\\": the root keeps its own backslash and one more
// is appended; the file functions accept such a path.
std::string AppDirFromExePath(std::string_view exe_path);
