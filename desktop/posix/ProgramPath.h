#pragma once

#include <string>

// The full path of the running program's file, links resolved; empty when the
// system cannot tell.
std::string ProgramPath();
