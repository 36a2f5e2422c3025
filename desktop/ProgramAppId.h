#pragma once

// The name the desktop knows the program by: its desktop entry's basename.
// Its windows carry it (a Wayland toplevel's app id, an X11 window's desktop
// file property), so the desktop shows them with the entry's icon and name
// and groups them with its launcher; its portal calls name the program by it.
inline constexpr char kProgramAppId[] = "com.quillmere.Vardelin";
