#pragma once

// The Linux program as a native client of a Wayland desktop. Returns the
// process's exit code.
int RunOnWayland(int argc, char** argv);
