#pragma once

#include <stdexcept>
#include <string>

// The program's one exception type: it carries the text the error report shows.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const std::string& text) : std::runtime_error(text) {}
};
