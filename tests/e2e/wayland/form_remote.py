"""The program's window driven over AT-SPI, as a screen reader drives it,
one command per line on standard input, one answer line per command.

Started once and kept, because a Python start costs seconds in the test
machine. Commands, their words separated by tabs (names are the accessible
names the window shows, and may hold spaces):

    window                      wait until the program is on the bus
    text NAME                   -> "ok TEXT" of the text field NAME
    wait-text NAME TEXT         wait until the field shows TEXT
    set NAME TEXT               replace the field's text
    press ROLE NAME             do the first action of the control (ROLE as
                                AT-SPI names it: "push button", "radio button")
    entries                     -> "ok E1;E2;..." the list's entries
    status                      -> "ok TEXT" of the status bar
    wait-status TEXT            wait until the status bar shows TEXT
    gone                        wait until the program has left the bus

An answer is "ok ..." or "FAIL reason".
"""

import os
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from atspi_tree import application, everything  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)

WAIT_SECONDS = 60.0


class Failed(Exception):
    pass


def wait_until(condition, seconds=WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        try:
            if condition():
                return True
        except (Failed, gi.repository.GLib.Error):
            pass
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)


class Window:
    def __init__(self):
        self.app = None
        self.found = {}

    def attach(self):
        if not wait_until(lambda: application() is not None):
            raise Failed("the program never showed up on the AT-SPI bus")
        self.app = application()
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.found = {}

    def find(self, role, name=None):
        key = (role, name)
        if key not in self.found:
            for item in everything(self.app):
                if item.get_role_name() == role and (name is None or item.get_name() == name):
                    self.found[key] = item
                    break
            else:
                raise Failed(f"no {role} named {name!r}")
        return self.found[key]

    def text(self, name):
        return self.find("text", name).get_text_iface().get_text(0, -1)

    def status(self):
        return self.find("status bar").get_name()

    def entries(self):
        items = self.find("list", "批量坐标")
        return [items.get_child_at_index(i).get_name() for i in range(items.get_child_count())]


def answer(window, words):
    command, args = words[0], words[1:]
    if command == "window":
        window.attach()
        return ""
    if command == "text":
        return window.text(args[0])
    if command == "wait-text":
        name, want = args[0], args[1]
        if not wait_until(lambda: window.text(name) == want):
            raise Failed(f"{name} shows {window.text(name)!r}, not {want!r}")
        return ""
    if command == "set":
        field = window.find("text", args[0])
        if not field.get_editable_text_iface().set_text_contents(args[1]):
            raise Failed(f"{args[0]} took no text")
        return ""
    if command == "press":
        role, name = args[0], args[1]
        action = window.find(role, name).get_action_iface()
        if action is None or action.get_n_actions() == 0:
            raise Failed(f"{name!r} has no action")
        action.do_action(0)
        return ""
    if command == "entries":
        return ";".join(window.entries())
    if command == "status":
        return window.status()
    if command == "wait-status":
        want = args[0]
        if not wait_until(lambda: window.status() == want):
            raise Failed(f"the status bar shows {window.status()!r}, not {want!r}")
        return ""
    if command == "gone":
        if not wait_until(lambda: application() is None):
            raise Failed("the program is still on the bus")
        return ""
    raise Failed(f"unknown command {command!r}")


def main():
    window = Window()
    for line in sys.stdin:
        words = line.rstrip("\n").split("\t")
        if not words[0]:
            continue
        try:
            result = answer(window, words)
            print(f"ok {result}".rstrip(), flush=True)
        except Failed as failure:
            print(f"FAIL {failure}", flush=True)
        except Exception as error:  # an AT-SPI error must not end the session
            print(f"FAIL {type(error).__name__}: {error}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
