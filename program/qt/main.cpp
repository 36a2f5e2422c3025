// The Linux program: on a Wayland desktop a native Wayland client, otherwise
// an X11 one, each with its own desktop services.
#include "program/qt/ToolkitAppId.h"
#include "program/qt/WaylandProgram.h"
#include "program/qt/X11Program.h"

#include <cstdlib>

int main(int argc, char** argv) {
  SetToolkitAppId();
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland != nullptr && *wayland != '\0') {
    return RunOnWayland(argc, argv);
  }
  return RunOnX11(argc, argv);
}
