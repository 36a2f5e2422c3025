#pragma once

#include "desktop/wayland/PointerAxes.h"

#include <vector>

// What both Wayland click benches read from their command lines and make of
// their timings.

// "L,T,W,H" into a rectangle with a width and a height; false otherwise.
bool ReadRect(const char* text, DesktopBox& rect);

// The value below which the given fraction of the values lie (nearest rank);
// the values must not be empty.
double Percentile(std::vector<double> values, double fraction);
double Median(std::vector<double> values);
