#pragma once

#include <string>
#include <string_view>

// The text the error report shows for a message: a full stop is added when the
// last character's code is above that of the full stop itself, so "value" and
// "7" get one while ")", "." and " " do not.
std::string ErrorReportText(std::string_view message);
