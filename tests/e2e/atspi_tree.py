"""The program as AT-SPI lists it, for the end-to-end scripts that read its
window as a screen reader does."""

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def application(name="vardelin"):
    """The program's accessible application once it shows a window, else None."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_name() == name and app.get_child_count() > 0:
                return app
        except GLib.GError:
            # An application that ended while the desktop was being listed.
            continue
    return None


def everything(root):
    """Every object under root, parents first."""
    found = [root]
    for i in range(root.get_child_count()):
        child = root.get_child_at_index(i)
        if child is not None:
            found.extend(everything(child))
    return found
