#include "ClickFigures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

bool ReadRect(const char* text, DesktopBox& rect) {
  return std::sscanf(text, "%d,%d,%d,%d", &rect.left, &rect.top, &rect.width, &rect.height) == 4 &&
         rect.width > 0 && rect.height > 0;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * values.size()));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
