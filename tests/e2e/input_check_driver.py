#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives `kestrand --check-input` through IBus and reads it back as a screen
reader reads it (the accessibility interface), for input_check_test.sh.

With IBus in its Latin mode (xkb:us::eng), letters typed into the check get
the hint naming the shortcut and 開始 stays disabled; with Cangjie 5, 文's
code still being composed leaves 開始 disabled; 中文 committed closes the
check, enables 開始, and Enter starts the exam.

Usage: input_check_driver.py PID, with DISPLAY, the session bus and IBus set
up by input_check_test.sh. Exit status: 0 passed, 1 failed.
"""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

CHECK_TITLE = "Kestrand — 檢查輸入法"


class Failure(Exception):
    pass


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    raise Failure(f"no application of PID {pid} on the accessibility bus")


def find(node, role, name=None):
    """The first object under `node` of `role` (and `name`), or None."""
    if node is None:
        return None
    if node.get_role() == role and (name is None or node.get_name() == name):
        return node
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), role, name)
        if found is not None:
            return found
    return None


def has_state(node, state):
    return node is not None and node.get_state_set().contains(state)


def check_window(app):
    """The check's dialog while it shows, else None."""
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if window is not None and window.get_name() == CHECK_TITLE and has_state(window, Atspi.StateType.SHOWING):
            return window
    return None


def start_enabled(app):
    return has_state(find(app, Atspi.Role.PUSH_BUTTON, "開始"), Atspi.StateType.ENABLED)


def hint(app):
    """The texts of the check's labels, joined."""
    window = check_window(app)
    texts = []

    def walk(node):
        if node is None:
            return
        if node.get_role() == Atspi.Role.LABEL and has_state(node, Atspi.StateType.SHOWING):
            texts.append(node.get_name())
        for i in range(node.get_child_count()):
            walk(node.get_child_at_index(i))

    walk(window)
    return " ".join(texts)


def wait_for(what, predicate, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.1)
    raise Failure(f"not within {timeout} s: {what}")


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "80", *names], check=True)


def engine(name):
    subprocess.run(["ibus", "engine", name], check=True)
    wait_for(f"IBus on {name}", lambda: subprocess.run(["ibus", "engine"], capture_output=True,
                                                       text=True).stdout.strip() == name)


def run(pid):
    app = application(pid)
    wait_for("the check shows", lambda: check_window(app) is not None)
    if start_enabled(app):
        raise Failure("開始 is enabled before the check")

    engine("xkb:us::eng")
    keys("z", "w")
    wait_for("the hint for Latin letters", lambda: "Ctrl+空白鍵" in hint(app))
    keys("BackSpace", "BackSpace")
    if start_enabled(app):
        raise Failure("開始 is enabled after Latin letters")

    engine("table:cangjie5")
    keys("y", "k")  # 文's code, composed and not committed
    time.sleep(1)
    if start_enabled(app) or check_window(app) is None:
        raise Failure("a composition still open passed the check")
    keys("BackSpace", "BackSpace")

    keys("l", "space", "y", "k", "space")
    wait_for("the check closes once 中文 is committed", lambda: check_window(app) is None)
    wait_for("開始 enabled", lambda: start_enabled(app))
    clock = find(app, Atspi.Role.TEXT, "餘下時間")
    keys("Return")
    wait_for("the exam started by Enter", lambda: Atspi.Text.get_text(clock, 0, -1) != "")


def main():
    try:
        run(int(sys.argv[1]))
    except Failure as failure:
        print(f"FAIL: {failure}", flush=True)
        return 1
    print("passed: Latin letters hinted at, a composition not counted, 中文 committed enabling 開始", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
