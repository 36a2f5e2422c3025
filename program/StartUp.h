#pragma once

#include "ui/Unit1.h"

#include <functional>

class UiBackend;

inline constexpr char kApplicationTitle[] = "Vardelin";
inline constexpr char kStartStyle[] = "Sky";

// Applies the named style from the program's resources, matching the name
// without regard to case. A missing style shows the "Error" dialog; a damaged
// one goes to the error report; either way the program goes on with the
// system's look.
void ApplyStartStyle(TApplication& app, std::string_view style_name);

// The start sequence: initialise (COM included), apply the style, set the
// title, create the main window and run the loop until it closes. Returns the
// process's exit code. `made`, when given, meets the window once it is made,
// before the loop runs: for the parts of a desktop that act on what it shows.
// The window is gone once this returns.
int StartProgram(UiBackend& backend, FormServices services,
                 const std::function<void(TForm1&)>& made = {});
