"""The program as AT-SPI lists it, for the end-to-end scripts that read its
window as a screen reader does."""

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# A call the program does not answer within 800 ms (the library's default)
# fails; an ASan build in an emulated machine beside other work answers
# slower than that. A program that hangs still fails, at the scripts' own bounds.
Atspi.set_timeout(60000, -1)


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
