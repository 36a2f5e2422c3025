#pragma once

// Names the program's windows to the desktop by its app id, before the
// toolkit makes any: the Wayland toplevels' app id, and on X11 the desktop
// file properties where the toolkit sets them (WM_CLASS stays the
// executable's name).
void SetToolkitAppId();
