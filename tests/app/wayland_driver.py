#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the program started by wayland_test.sh on sway: Enter starts the
exam, the input method's keys for 中 (Chewing on Fcitx 5, Cangjie on IBus)
must put the character, not the keys' letters, into cell 0; with Fcitx 5 a
clip of 10 characters committed from its clipboard add-on is refused; 中 typed
again goes into cell 1, and closing the window ends the program. Reads the
board through the accessibility interface, and the 中止 row's 備註: the typed
commits carry no note, the refused clip is counted.

Usage: wayland_driver.py fcitx5|ibus; WAYLAND_PROGRAM_PID and WAYLAND_IM_PID
name the program and the input method's daemon, WAYLAND_IBUS_CONTEXT is
IBus's input context from before the program started, WAYLAND_RESULTS the
results file. Exit status 0 passed, 1 failed.
"""

import json
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# The X runs' driver (copied beside this one for the run), for what both drive
# the same way.
sys.path[:0] = [os.path.dirname(os.path.abspath(__file__)),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e")]
from driver import alive, find_window, input_notes, parts, results_row  # noqa: E402

CELLS = 150
KEY_DELAY_MS = 60


class Failure(Exception):
    pass


FRAMEWORK = sys.argv[1]
PROGRAM_PID = int(os.environ["WAYLAND_PROGRAM_PID"])
IM_PID = int(os.environ["WAYLAND_IM_PID"])
IM_NAME = {"ibus": "IBus", "fcitx5": "Fcitx 5"}


def check_parts():
    if not alive(PROGRAM_PID):
        raise Failure("the program ended")
    if not alive(IM_PID):
        raise Failure(f"{IM_NAME[FRAMEWORK]}'s daemon died")


def log(text):
    print(text, flush=True)


def wait_for(what, condition, timeout=15.0):
    deadline = time.monotonic() + timeout
    while True:
        check_parts()
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not within {timeout:.0f} s")
        time.sleep(0.05)


def sway_window():
    """The program's window in sway's tree, or None."""
    tree = json.loads(subprocess.run(["swaymsg", "-t", "get_tree"], check=True, capture_output=True).stdout)
    nodes = [tree]
    while nodes:
        node = nodes.pop()
        if node.get("pid") == PROGRAM_PID:
            return node
        nodes += node.get("nodes", []) + node.get("floating_nodes", [])
    return None


def fcitx_focused():
    info = subprocess.run(
        ["gdbus", "call", "--session", "--dest", "org.fcitx.Fcitx5", "--object-path", "/controller",
         "--method", "org.fcitx.Fcitx.Controller1.DebugInfo"],
        capture_output=True, text=True,
    ).stdout
    # gdbus prints the text with its line breaks escaped.
    return any("program:kestrand" in line and "focus:1" in line for line in info.split("\\n"))


def ibus_context():
    """IBus's current input context, on IBus's own bus."""
    address = subprocess.run(["ibus", "address"], capture_output=True, text=True).stdout.strip()
    return subprocess.run(
        ["gdbus", "call", "--address", address, "--dest", "org.freedesktop.IBus", "--object-path",
         "/org/freedesktop/IBus", "--method", "org.freedesktop.DBus.Properties.Get", "org.freedesktop.IBus",
         "CurrentInputContext"],
        capture_output=True, text=True,
    ).stdout.strip()


def text(accessible):
    return Atspi.Text.get_text(accessible, 0, -1)


class Board:
    """The program's window as the accessibility interface shows it."""

    def __init__(self):
        self.window = wait_for("the window on the accessibility bus", lambda: find_window(PROGRAM_PID))
        labels, boxes, _ = parts(self.window)
        if len(labels) != CELLS + 1 or len(boxes) != CELLS + 3:
            raise Failure(f"unexpected window: {len(labels)} labels, {len(boxes)} text boxes")
        # The window's own order: the clock, the speed line, the verdict, the
        # time caption (a label), then a prompt and its answer cell for each
        # cell.
        self.clock = boxes[0]
        self.prompt_labels = labels[1:]
        self.cells = boxes[3:]


    def answers(self):
        return [text(c) for c in self.cells]

    def focus(self):
        return [k for k, c in enumerate(self.cells) if c.get_state_set().contains(Atspi.StateType.FOCUSED)]

    def prompts(self):
        return "".join(p.get_name() for p in self.prompt_labels)

    def shows(self, answers, focus):
        return self.answers() == answers and self.focus() == [focus]

    def describe(self):
        cells = ", ".join(f"{k}={t!r}" for k, t in enumerate(self.answers()) if t) or "all empty"
        return f"the board shows {cells} with the focus in {self.focus()}"


def wtype(*args):
    check_parts()
    subprocess.run(["wtype", "-d", str(KEY_DELAY_MS), *args], check=True)


def type_zhong():
    """The input method's keys for 中: Chewing's 5 j / Space, Return
    commits it; Cangjie's l, Space commits it. One string: wtype puts a
    space between arguments."""
    if FRAMEWORK == "ibus":
        wtype("l ")
    else:
        wtype("5j/ ")
        wtype("-k", "Return")


def expect(board, what, want, focus, settle=0.5):
    try:
        wait_for(what, lambda: board.shows(want, focus), timeout=5)
        time.sleep(settle)  # a doubled or late commit arrives late
        if not board.shows(want, focus):
            raise Failure("a moment later")
    except Failure as failure:
        raise Failure(f"{failure}: {board.describe()}; expected {what}")


def clip(board, want):
    """A clip of 10 characters another program holds, committed from Fcitx
    5's clipboard add-on (Ctrl+; then 1): refused, the board as it was."""
    source = subprocess.Popen(["wl-copy", "--foreground", "中" * 10], stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)  # Fcitx 5 reads a new clipboard when told it changed
        wtype("-M", "ctrl", "-k", "semicolon", "-m", "ctrl")
        time.sleep(0.4)
        wtype("1")
        expect(board, "the board and the focus as they were", want, 1)
    finally:
        source.terminate()
        source.wait()


def run():
    window = wait_for("the window in sway's tree", sway_window)
    if window.get("app_id") != "kestrand" or window.get("shell") != "xdg_shell":
        raise Failure(f"the window is app_id {window.get('app_id')!r}, shell {window.get('shell')!r}")
    log("ok   the window is a Wayland (xdg_shell) window")
    board = Board()
    # Keys typed before the input method has the window's focused input
    # context pass it by.
    if FRAMEWORK == "ibus":
        wait_for(
            "IBus having the program's focused input context",
            lambda: ibus_context() not in ("", os.environ["WAYLAND_IBUS_CONTEXT"]),
        )
    else:
        wait_for("Fcitx 5 having the program's focused input context", fcitx_focused)
    log(f"ok   {IM_NAME[FRAMEWORK]} has the program's focused input context")

    wtype("-k", "Return")
    empty = [""] * CELLS
    try:
        wait_for("the exam's start", lambda: board.prompts() == "中" * CELLS and board.shows(empty, 0), timeout=10)
    except Failure as failure:
        raise Failure(f"{failure}: the prompts read {board.prompts()!r}; {board.describe()}")
    if text(board.clock) not in ("120", "119"):
        raise Failure(f"the clock reads {text(board.clock)!r} right after the start")
    log("ok   Enter starts the exam: the passage's prompts dealt, empty cells, the focus in cell 0")

    type_zhong()
    want = ["中"] + [""] * (CELLS - 1)
    expect(board, "中 in cell 0 and the focus in cell 1", want, 1)
    log(f"ok   {IM_NAME[FRAMEWORK]}'s keys for 中 commit 中 into cell 0, the focus in cell 1")
    refused = []
    if FRAMEWORK == "fcitx5":
        clip(board, want)
        refused = ["拒絕未經打字的輸入法文字 1 次"]
        log("ok   a clip of 10 characters from Fcitx 5's clipboard add-on is refused")
    type_zhong()
    want[1] = "中"
    expect(board, "中 in cells 0 and 1 and the focus in cell 2", want, 2)
    log("ok   中 typed again goes into cell 1")

    subprocess.run(["swaymsg", f"[pid={PROGRAM_PID}] kill"], check=True, capture_output=True)
    deadline = time.monotonic() + 5
    while alive(PROGRAM_PID):
        if time.monotonic() > deadline:
            raise Failure("the program still runs 5 s after its window was closed")
        time.sleep(0.05)
    log("ok   closing the window ends the program")
    row = results_row(os.environ["WAYLAND_RESULTS"])
    if row["狀態"] != "中止" or input_notes(row) != refused:
        raise Failure(f"the record's 狀態 is {row['狀態']!r} and 備註 {row['備註']!r}: expected 中止, "
                      f"and of the input {refused or 'nothing'}")
    log(f"ok   the 中止 row's 備註 {row['備註']!r}")


def main():
    try:
        run()
    except Failure as failure:
        log(f"FAIL: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
