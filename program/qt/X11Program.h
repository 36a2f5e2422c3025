#pragma once

// The Linux program on an X11 desktop (also XWayland when asked for). Returns
// the process's exit code.
int RunOnX11(int argc, char** argv);
