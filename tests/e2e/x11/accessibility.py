"""The Linux program's window as a screen reader reads it, over AT-SPI.

Finds the controls by role and visible name, checks the names, roles and
states a screen reader announces, follows the coordinate fields and the
status bar as they change, and presses "添加", "开始 F8" and "退出程序"
through their actions. Run by accessibility.sh, which starts the program,
the buses and xev (the runner's target, logging the clicks it gets).

    accessibility.py TABLE SITE XEV_LOG X Y

TABLE is the control table (tests/fixtures/form-controls.tsv), SITE the site
address the program was built with, X,Y a point inside xev's window.
"""

import os
import re
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from atspi_tree import application, everything  # noqa: E402

# Atspi's per-method deprecation notes would bury the test's own output.
warnings.simplefilter("ignore", DeprecationWarning)

TITLE = "Vardelin-多功能版1.05.20160108"
STOPPED = "已经停止..."

failures = 0


def check(what, expected, actual):
    global failures
    if expected == actual:
        print(f"ok: {what}")
    else:
        print(f"FAIL: {what}\n  expected: {expected!r}\n  actual:   {actual!r}")
        failures += 1


def wait_until(condition, seconds=30.0):
    """Polls a condition until it holds; False when it never did."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def read_table(path, site):
    host = re.sub(r"^.*?//", "", site).split("/")[0]
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            name, kind, text = fields[0], fields[1], fields[8] if len(fields) > 8 else ""
            rows.append((name, kind, text.replace("{site}", site).replace("{host}", host)))
    return rows


class Missing(Exception):
    pass


def find(app, role, name):
    for item in everything(app):
        if item.get_role_name() == role and item.get_name() == name:
            return item
    raise Missing(f"no {role} named {name!r}")


def has(item, state):
    return item.get_state_set().contains(state)


def focused(app):
    return [(item.get_role_name(), item.get_name()) for item in everything(app)
            if has(item, Atspi.StateType.FOCUSED)]


def labels_of(item):
    """The names of what item says it is labelled by."""
    names = []
    for relation in item.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            names += [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
    return names


def text_of(item):
    return item.get_text_iface().get_text(0, -1)


def press(item):
    action = item.get_action_iface()
    for i in range(action.get_n_actions()):
        if action.get_action_name(i) == "Press":
            return action.do_action(i)
    raise RuntimeError(f"{item.get_name()!r} has no Press action")


def clicks_at(log_path, x, y):
    with open(log_path, encoding="utf-8", errors="replace") as log:
        log_text = log.read()
    return len(re.findall(rf"ButtonPress.*\n.*root:\({x},{y}\)", log_text))


def main():
    table_path, site, xev_log, x, y = sys.argv[1:6]
    rows = read_table(table_path, site)

    if not wait_until(lambda: application() is not None and application().get_child_count() > 0):
        print("FAIL: the program never showed up on the AT-SPI bus")
        return 1
    app = application()
    # What a screen reader sees now, not what it saw earlier.
    app.set_cache_mask(Atspi.Cache.NONE)

    window = app.get_child_at_index(0)
    check("the window is named by its title", TITLE, window.get_name())
    # Screen readers announce a top-level window by this role.
    check("the window is a frame", "frame", window.get_role_name())
    # The keyboard starts on the first control in tab order: the page tabs,
    # on the settings page's tab.
    start = [("page tab list", "软件设置"), ("page tab", "软件设置")]
    wait_until(lambda: focused(app) == start)
    check("the first control in tab order has the focus", start, focused(app))

    # Names are what the user sees, never the form's identifiers.
    identifiers = {name for name, _, _ in rows}
    named_by_id = sorted(
        f"{item.get_role_name()} {item.get_name()}"
        for item in everything(app)
        if item.get_name() in identifiers
    )
    check("no control is named by its identifier", [], named_by_id)

    expected = [("push button", text) for _, kind, text in rows if kind == "Button"]
    expected += [("radio button", text) for _, kind, text in rows if kind == "RadioButton"]
    expected += [("label", text) for _, kind, text in rows if kind == "Label"]
    expected += [("status bar", text) for _, kind, text in rows if kind == "StatusBar"]
    expected += [("page tab", text) for _, kind, text in rows if kind == "TabSheet"]
    # A field is named by the label before it, up to its colon.
    expected += [
        ("text", "点击周期"),
        ("text", "鼠标坐标 X"),
        ("text", "鼠标坐标 Y"),
        ("text", "软件版本"),
        ("list", "批量坐标"),
    ]
    seen = {(item.get_role_name(), item.get_name()) for item in everything(app)}
    check("every control by its role and visible name", [], [e for e in expected if e not in seen])

    # The banner says what clicking it does; the picture shows no text.
    check("the banner is named by what it opens", ["打开官方网站"],
          [item.get_name() for item in everything(app) if item.get_role_name() == "image"])
    # A field's relation to its label, as screen readers look for it.
    fields = [("text", "点击周期", "点击周期:                  1000=1秒"),
              ("list", "批量坐标", "批量坐标:")]
    check("fields are labelled by their labels",
          [[label] for _, _, label in fields],
          [labels_of(find(app, role, name)) for role, name, _ in fields])

    settings = find(app, "page tab", "软件设置")
    about = find(app, "page tab", "关于我们")
    tabs = lambda: (has(settings, Atspi.StateType.SELECTED), has(about, Atspi.StateType.SELECTED))
    check("the current page's tab is selected", (True, False), tabs())
    press(about)
    wait_until(lambda: tabs() == (False, True))
    check("pressing the other tab selects it", (False, True), tabs())
    version = find(app, "text", "软件版本")
    check("its page shows", True, has(version, Atspi.StateType.SHOWING))
    press(settings)
    wait_until(lambda: tabs() == (True, False))

    # The coordinate fields follow the pointer.
    subprocess.run(["xdotool", "mousemove", x, y], check=True)
    field_x, field_y = find(app, "text", "鼠标坐标 X"), find(app, "text", "鼠标坐标 Y")
    coordinates = lambda: (text_of(field_x), text_of(field_y))
    wait_until(lambda: coordinates() == (x, y))
    check("the coordinate fields follow the pointer", (x, y), coordinates())

    entries = find(app, "list", "批量坐标")
    press(find(app, "push button", "添加"))
    wait_until(lambda: entries.get_child_count() > 0)
    check("添加 adds the pointer's place to the list", [f"{x}|{y}|leftclick"],
          [entries.get_child_at_index(i).get_name() for i in range(entries.get_child_count())])

    press(find(app, "push button", "开始 F8"))
    check("开始 F8 starts the runner: xev gets its clicks", True,
          wait_until(lambda: clicks_at(xev_log, x, y) > 0))
    status = find(app, "status bar", next(text for _, kind, text in rows if kind == "StatusBar"))
    subprocess.run(["xdotool", "key", "F9"], check=True)
    wait_until(lambda: status.get_name() == STOPPED)
    check("F9 stops it and the status bar says so", STOPPED, status.get_name())

    press(find(app, "push button", "退出程序"))
    check("退出程序 closes the program", True, wait_until(lambda: application() is None))
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Missing as missing:
        print(f"FAIL: {missing}")
        sys.exit(1)
