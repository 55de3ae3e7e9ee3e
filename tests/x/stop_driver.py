#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""One real exam whose program is stopped (SIGSTOP) for 10 s in its middle,
read from outside through the accessibility interface, for stop_test.sh:
once it runs again the clock shows the time truly left since Enter, and the
time-out comes 120 s after Enter, not 10 s later; and the exam's row in the
results file notes the stop.

Usage: stop_driver.py PID RESULTS    the program's window must be on the screen
Exit status: 0, or 1 with the fault on standard error.
"""

import os
import signal
import subprocess
import sys
import time

import gi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import driver  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

EXAM_SECONDS = 120
STOP_AT = 30.3  # seconds after Enter, inside a second of the clock
STOPPED = 10.0
TIME_OUT_MARGIN = 0.5
POLL = 0.02


class Failure(Exception):
    pass


def log(text):
    print(text, file=sys.stderr, flush=True)


def top_bar(pid):
    """The clock and the speed line of process `pid`'s window, or None."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        # Every read asks the program, none comes from a cache.
        app.set_cache_mask(Atspi.Cache.NONE)
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window.get_name() != "Kestrand":
                continue
            # The window's own order: the clock, then the speed line.
            boxes = []
            stack = [window]
            while stack and len(boxes) < 2:
                node = stack.pop()
                if node.get_role() == Atspi.Role.TEXT:
                    boxes.append(node)
                elif node.get_role() != Atspi.Role.SCROLL_BAR:
                    stack.extend(node.get_child_at_index(k) for k in reversed(range(node.get_child_count())))
            if len(boxes) == 2 and boxes[0].get_name() == "餘下時間":
                return boxes
    return None


def text(accessible):
    return Atspi.Text.get_text(accessible, 0, -1)


def wait_for(what, read, until, deadline):
    """Reads `read()` every POLL seconds until `until(value)` holds; the
    value and the time it was read."""
    while True:
        value = read()
        now = time.monotonic()
        if until(value):
            return value, now
        if now > deadline:
            raise Failure(f"{what}: still {value!r}")
        time.sleep(POLL)


def run(pid, results):
    deadline = time.monotonic() + 15
    parts = None
    while parts is None:
        try:
            parts = top_bar(pid)
        except GLib.Error:
            parts = None  # the window was still being built
        if parts is None:
            if time.monotonic() > deadline:
                raise Failure("the program's clock never appeared on the accessibility bus")
            time.sleep(0.1)
    clock, result = parts

    subprocess.run(["xdotool", "key", "Return"], check=True)
    entered = time.monotonic()
    wait_for("the clock after Enter", lambda: text(clock), lambda v: v == "119", entered + 5)

    time.sleep(max(0.0, entered + STOP_AT - time.monotonic()))
    before = text(clock)
    os.kill(pid, signal.SIGSTOP)
    stopped = time.monotonic()
    time.sleep(STOPPED)
    os.kill(pid, signal.SIGCONT)
    log(f"info stopped {stopped - entered:.2f} s after Enter, the clock at {before}, for {STOPPED:.0f} s")

    # The first second shown after the stop is the one truly left.
    shown, at = wait_for("the clock after the stop", lambda: text(clock), lambda v: v != before, time.monotonic() + 5)
    left = EXAM_SECONDS - (at - entered)
    log(f"info the clock shows {shown} {at - entered:.2f} s after Enter, {left:.2f} s truly left")
    if not shown.isdigit() or abs(int(shown) - left) > 1.5:
        raise Failure(f"after the stop the clock shows {shown!r} with {left:.2f} s left")

    _, at = wait_for("the clock at the time-out", lambda: text(clock), lambda v: v == "0",
                     entered + EXAM_SECONDS + STOPPED + 5)
    offset = at - entered - EXAM_SECONDS
    log(f"info the time-out came {offset:+.3f} s from {EXAM_SECONDS} s after Enter")
    if abs(offset) > TIME_OUT_MARGIN:
        raise Failure(f"the time-out came {offset:+.3f} s from {EXAM_SECONDS} s after Enter")
    speed, _ = wait_for("the speed line", lambda: text(result), lambda v: v.startswith("速度"), time.monotonic() + 5)
    log(f"ok   the time-out {EXAM_SECONDS} s after Enter despite a {STOPPED:.0f} s stop: {speed}")

    # The invigilator reads of the stop in the exam's row: one stall of
    # about the 10 s the program was held, and the time measured is the
    # exam's 120 s.
    row = driver.results_row(results)
    notes = row["備註"]
    if "程式停頓 1 次共" not in notes:
        raise Failure(f"the row's 備註 does not note the stop: {notes!r}")
    held = float(notes.split("程式停頓 1 次共 ")[1].split(" 秒")[0])
    if abs(held - STOPPED) > 1.5:
        raise Failure(f"the row's 備註 notes a stop of {held} s, not about {STOPPED:.0f} s: {notes!r}")
    if row["狀態"] != "完成" or abs(float(row["實際秒數"]) - EXAM_SECONDS) > TIME_OUT_MARGIN:
        raise Failure(f"the row says {row['狀態']} after {row['實際秒數']} s")
    log(f"ok   the row notes it: {notes}, {row['實際秒數']} s")


def main():
    try:
        run(int(sys.argv[1]), sys.argv[2])
    except (Failure, driver.Failure, GLib.Error, subprocess.CalledProcessError) as fault:
        log(f"FAIL: {fault}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
