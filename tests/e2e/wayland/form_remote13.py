"""form_remote.py for the AT-SPI of Debian 13 (at-spi2-core 2.56): the same
commands and answers. There the role names differ ("button" where Debian 12
says "push button") and an accessible's get_text takes no range, so controls
are matched by their role's enum value and text is read through the Text
interface itself.
"""

import os
import sys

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


form_remote.Window.find = find
form_remote.Window.text = text

if __name__ == "__main__":
    sys.exit(form_remote.main())
