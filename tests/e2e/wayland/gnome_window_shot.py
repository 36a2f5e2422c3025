#!/usr/bin/python3
"""Saves a picture of the focused window on GNOME, its title bar included:
    gnome_window_shot.py FILE
GNOME Shell takes pictures only for the programs it knows to take them; as
GNOME's own screenshot tool does, this one holds that tool's bus name first."""
import sys

import dbus


def main():
    path = sys.argv[1]
    bus = dbus.SessionBus()
    owned = bus.request_name("org.gnome.Screenshot", dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
    if owned != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
        print("the screenshot tool's name is taken", file=sys.stderr)
        return 1
    shell = bus.get_object("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot")
    done, saved = shell.ScreenshotWindow(True, False, False, path,
                                         dbus_interface="org.gnome.Shell.Screenshot", timeout=60)
    if not done:
        print(f"GNOME Shell took no picture into {path}", file=sys.stderr)
        return 1
    print(saved)
    return 0


if __name__ == "__main__":
    sys.exit(main())
