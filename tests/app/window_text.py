#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the running program's windows from outside, as a screen reader
reads them (the accessibility interface), for command_line_x_test.sh.

Usage: window_text.py prompts PID   waits until the main window shows its 150
                                    prompts, then prints the window's title
                                    and, on a second line, the prompts
       window_text.py report PID    waits until a second window (the fatal
                                    report) shows, then prints its texts, one
                                    a line, then its buttons', each in [ ]
       window_text.py review PID    waits until a practice's review lists
                                    missed characters, then prints each row as
                                    a screen reader reads it, one a line
       window_text.py figures PID   waits until a progress window shows its
                                    figures, then prints them
Exit status: 0, or 1 when nothing of the kind appeared within 15 s.
"""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

CELLS = 150


def windows(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            # Every read asks the program, none comes from a cache.
            app.set_cache_mask(Atspi.Cache.NONE)
            return [app.get_child_at_index(j) for j in range(app.get_child_count())]
    return []


def named(node, roles):
    """The names of everything of one of `roles` under `node`, in the window's own order."""
    found = []
    stack = [node]
    while stack:
        node = stack.pop()
        if node.get_role() in roles:
            found.append(node.get_name())
        else:
            stack.extend(node.get_child_at_index(i) for i in reversed(range(node.get_child_count())))
    return found


def labels(node):
    return named(node, (Atspi.Role.LABEL,))


def prompts(pid):
    for window in windows(pid):
        # The prompts are the labels of one character each.
        shown = [name for name in labels(window) if len(name) == 1]
        if len(shown) == CELLS:
            return f"{window.get_name()}\n{''.join(shown)}"
    return None


def report(pid):
    for window in windows(pid):
        if window.get_role() in (Atspi.Role.ALERT, Atspi.Role.DIALOG):
            texts = [name for name in labels(window) if name]
            if texts:
                buttons = [f"[{name}]" for name in named(window, (Atspi.Role.PUSH_BUTTON,))]
                return "\n".join(texts + buttons)
    return None


def review(pid):
    for window in windows(pid):
        # The table's first column: each row read whole.
        rows = [name for name in named(window, (Atspi.Role.TABLE_CELL,)) if "，錯 " in name]
        if rows:
            return "\n".join(rows)
    return None


def figures(pid):
    for window in windows(pid):
        stack = [window]
        while stack:
            node = stack.pop()
            if node.get_role() == Atspi.Role.LABEL and node.get_name() == "練習成績":
                return node.get_description()
            stack.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
    return None


def main():
    read = {"prompts": prompts, "report": report, "review": review, "figures": figures}[sys.argv[1]]
    pid = int(sys.argv[2])
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        try:
            found = read(pid)
        except GLib.Error:
            found = None  # a window went away while it was read
        if found is not None:
            print(found)
            return 0
        time.sleep(0.1)
    print(f"window_text.py: no {sys.argv[1]} from process {pid} within 15 s", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
