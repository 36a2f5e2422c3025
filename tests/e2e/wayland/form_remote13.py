"""form_remote.py for the AT-SPI of Debian 13 (at-spi2-core 2.56): the same
commands and answers. There the role names differ ("button" where Debian 12
says "push button") and an accessible's get_text takes no range, so controls
are matched by their role's enum value and text is read through the Text
interface itself.

One command more, for the dialogs a desktop's portal shows on the program's
behalf (GTK windows of another process):

    desktop-press NAME SECONDS  wait until a control named NAME that can be
                                pressed, and is enabled, shows in a portal's
                                window, then do its first action once
    desktop-switch-on NAME SECONDS
                                wait until the switch for NAME shows in a
                                portal's window, and switch it on
"""

import faulthandler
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


# Applications whose windows are never a portal's dialog (the shell's own
# tree is large, and reading it costs seconds in the test machine).
NOT_DIALOGS = {"vardelin", "gnome-shell", "wev"}


def other_applications():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_name() not in NOT_DIALOGS:
                # A dialog's controls change as it is answered ("Share" is
                # enabled by the switch): read them anew each time.
                app.set_cache_mask(Atspi.Cache.NONE)
                yield app
        except gi.repository.GLib.Error:
            continue


def portal_control(name):
    """The first enabled button named name, with an action, in a window of
    another process (a portal's, or a helper a portal started); else None.
    (The button's label has the same name, and actions of its own.)"""
    for app in other_applications():
        try:
            for item in form_remote.everything(app):
                if item.get_name() != name or item.get_role() != Atspi.Role.PUSH_BUTTON:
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


def portal_switch(name):
    """The switch a portal's window shows for name: a checkable control with
    an action, named so, or beside or inside the row named so; else None."""
    for app in other_applications():
        try:
            for item in form_remote.everything(app):
                if item.get_name() != name:
                    continue
                places = [item] + ([item.get_parent()] if item.get_parent() is not None else [])
                for place in places:
                    for control in form_remote.everything(place):
                        # The row is checkable too, but only its switch acts.
                        action = control.get_action_iface()
                        if (
                            control.get_state_set().contains(Atspi.StateType.CHECKABLE)
                            and action is not None
                            and action.get_n_actions() > 0
                        ):
                            return control
        except gi.repository.GLib.Error:
            continue
    return None


def switched_on(control):
    return control.get_state_set().contains(Atspi.StateType.CHECKED)


def dump_portal_windows():
    """What a failed answer saw: every object of the other applications,
    with its role, name, states and actions, to the helper's error output."""
    for app in other_applications():
        for item in form_remote.everything(app):
            try:
                action = item.get_action_iface()
                actions = [action.get_action_name(i) for i in range(action.get_n_actions())] if action else []
                states = [state.value_nick for state in item.get_state_set().get_states()]
                print(f"{app.get_name()}: {item.get_role_name()} {item.get_name()!r} {states} {actions}",
                      file=sys.stderr)
            except gi.repository.GLib.Error as error:
                print(f"{app.get_name()}: {error}", file=sys.stderr)


answer_window = form_remote.answer


def answer(window, words):
    if words[0] not in ("desktop-press", "desktop-switch-on"):
        return answer_window(window, words)
    name, seconds = words[1], float(words[2])
    done = []

    def pressed():
        # A dialog may build its controls again while it is read: a control
        # that went away in between is looked for anew. An action that raised
        # is tried again; one that ran is not (a switch would go off again).
        control = portal_control(name)
        if control is None:
            return False
        control.get_action_iface().do_action(0)
        return True

    def switched():
        # Switched once, then read until it shows on; on again only if the
        # switch shows off after that.
        control = portal_switch(name)
        if control is None:
            return False
        if switched_on(control):
            return True
        if not done or not form_remote.wait_until(lambda: switched_on(control), 5):
            done.append(True)
            control.get_action_iface().do_action(0)
        return switched_on(control)

    # A call into another process that hangs past the wait shows where.
    faulthandler.dump_traceback_later(seconds + 20, file=sys.stderr)
    try:
        found = form_remote.wait_until(pressed if words[0] == "desktop-press" else switched, seconds)
    finally:
        faulthandler.cancel_dump_traceback_later()
    if not found:
        seen = ", ".join(repr(app.get_name()) for app in other_applications())
        dump_portal_windows()
        raise Failed(f"no enabled {name!r} in a portal's window within {seconds:g} s (applications: {seen})")
    return ""


form_remote.Window.find = find
form_remote.Window.text = text
form_remote.answer = answer

if __name__ == "__main__":
    sys.exit(form_remote.main())
