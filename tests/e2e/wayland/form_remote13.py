"""form_remote.py for the AT-SPI of Debian 13 (at-spi2-core 2.56): the same
commands and answers. There the role names differ ("button" where Debian 12
says "push button") and an accessible's get_text takes no range, so controls
are matched by their role's enum value and text is read through the Text
interface itself.

One command more, for the dialogs a desktop's portal shows on the program's
behalf (GTK windows of another process):

    desktop-press NAME SECONDS  wait until a control named NAME that can be
                                pressed or switched, and is enabled, shows in
                                a portal's window, then do its first action
"""

import os
import sys

import gi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import form_remote  # noqa: E402
from form_remote import Atspi, Failed  # noqa: E402

# The role names the scripts use, as Debian 12's AT-SPI spells them.
ROLES = {
    "push button": Atspi.Role.PUSH_BUTTON,
    "radio button": Atspi.Role.RADIO_BUTTON,
    "text": Atspi.Role.TEXT,
    "status bar": Atspi.Role.STATUS_BAR,
    "list": Atspi.Role.LIST,
}


def find(self, role, name=None):
    key = (role, name)
    if key not in self.found:
        wanted = ROLES.get(role)
        if wanted is None:
            raise Failed(f"no role named {role!r}")
        for item in form_remote.everything(self.app):
            if item.get_role() == wanted and (name is None or item.get_name() == name):
                self.found[key] = item
                break
        else:
            raise Failed(f"no {role} named {name!r}")
    return self.found[key]


def text(self, name):
    return Atspi.Text.get_text(self.find("text", name), 0, -1)


def portal_control(name):
    """The first enabled control named name, with an action, in a window of
    a portal's process; else None."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is None or "portal" not in (app.get_name() or ""):
                continue
            for item in form_remote.everything(app):
                if item.get_name() != name:
                    continue
                action = item.get_action_iface()
                if action is None or action.get_n_actions() == 0:
                    continue
                if item.get_state_set().contains(Atspi.StateType.SENSITIVE):
                    return item
        except gi.repository.GLib.Error:
            # A window that closed while it was being read.
            continue
    return None


answer_window = form_remote.answer


def answer(window, words):
    if words[0] != "desktop-press":
        return answer_window(window, words)
    name, seconds = words[1], float(words[2])
    found = []
    if not form_remote.wait_until(lambda: found.append(portal_control(name)) or found[-1], seconds):
        raise Failed(f"no enabled {name!r} in a portal's window within {seconds:g} s")
    found[-1].get_action_iface().do_action(0)
    return ""


form_remote.Window.find = find
form_remote.Window.text = text
form_remote.answer = answer

if __name__ == "__main__":
    sys.exit(form_remote.main())
