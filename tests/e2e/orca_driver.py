#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""One real exam on the real program with the Orca screen reader running,
checked from what Orca says (its debug log, where it writes every utterance
as "SPEECH OUTPUT: '...'" with the time of day).

The passage is Latin letters, so keys typed with no input method are right
answers: 21 right cells (speed 10, a pass) and 2 wrong, then the exam is
waited out. Checked: the clock is never spoken once the exam runs; a focus
move made right after the time-out (Right, into the next cell) is spoken
within a second, with the time-out's events still arriving; the speed line
and the verdict are spoken, without the focus leaving that cell.

Usage: orca_driver.py --passage prints the passage; orca_driver.py with
DISPLAY and the buses set up by orca_test.sh, E2E_PROGRAM_PID naming the
program, ORCA_PID and ORCA_LOG Orca and its debug log. Exit status 0 passed,
1 failed.
"""

import datetime
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

import driver  # noqa: E402

CELLS = 150
COLUMNS = 25
PASSAGE = "abc"
RIGHT = 21
WRONG = 2
FOCUS_SPOKEN_WITHIN = 1.0  # seconds, from the key to Orca's utterance
SAID_WITHIN = 30.0  # seconds: generous, for a loaded machine

PROGRAM_PID = ORCA_PID = ORCA_LOG = None


class Failure(Exception):
    pass


def log(text):
    print(text, flush=True)


def check_parts():
    if not driver.alive(PROGRAM_PID):
        raise Failure(f"the program (pid {PROGRAM_PID}) ended")
    if not driver.alive(ORCA_PID):
        raise Failure(f"Orca (pid {ORCA_PID}) ended")


def descendants(accessible):
    """Every object under `accessible`, depth first, in the tree's order."""
    stack = [accessible]
    while stack:
        node = stack.pop()
        yield node
        stack.extend(node.get_child_at_index(i) for i in reversed(range(node.get_child_count())))


def find(window, role, name):
    for node in descendants(window):
        if node.get_role() == role and node.get_name() == name:
            return node
    raise Failure(f"no {role.value_nick} named {name!r} in the window")


def cell_name(k):
    return f"第 {k // COLUMNS + 1} 行第 {k % COLUMNS + 1} 格"


def seconds_of_day(moment):
    t = datetime.datetime.fromtimestamp(moment)
    return t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6


# "12:34:56.789012 - SPEECH OUTPUT: 'text'", then maybe the voice: " {'key': value}".
UTTERANCE = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'(?: ?\{[^{}]*\})?$")


def utterances():
    """(seconds of the day, text) for everything Orca has said so far."""
    said = []
    with open(ORCA_LOG, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            m = UTTERANCE.match(line)
            if m:
                said.append((int(m[1]) * 3600 + int(m[2]) * 60 + float(m[3]), m[4]))
    return said


def since(moment, said):
    """Seconds from `moment` (time.time()) to an utterance, across midnight;
    any utterance is after a `moment` of None."""
    if moment is None:
        return 0.0
    delta = said - seconds_of_day(moment)
    return delta + 86400 if delta < -43200 else delta


def wait_said(what, after, matches, timeout):
    """The first utterance after `after` that `matches`, waited for."""
    deadline = time.monotonic() + timeout
    while True:
        check_parts()
        for at, text in utterances():
            if since(after, at) >= 0 and matches(text):
                return since(after, at), text
        if time.monotonic() > deadline:
            heard = [text for at, text in utterances() if since(after, at) >= 0]
            raise Failure(f"Orca did not say {what} within {timeout:.0f} s; it said {heard[-20:]}")
        time.sleep(0.05)


def keys(*names):
    check_parts()
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


def run():
    window = None
    deadline = time.monotonic() + 20
    while window is None:
        check_parts()
        window = driver.find_window(PROGRAM_PID)
        if window is None:
            if time.monotonic() > deadline:
                raise Failure("the program's window never appeared on the accessibility bus")
            time.sleep(0.1)
    result = find(window, Atspi.Role.TEXT, "成績")
    first = find(window, Atspi.Role.TEXT, cell_name(0))

    # Orca has taken the window: it presents what has the focus there.
    wait_said("the window", None, lambda text: "Kestrand" in text, SAID_WITHIN)

    started = time.time()
    keys("Return")
    deadline = time.monotonic() + 10
    while not first.get_state_set().contains(Atspi.StateType.FOCUSED) or not first.get_description():
        check_parts()
        if time.monotonic() > deadline:
            raise Failure("Enter did not start the exam with the focus in the first cell")
        time.sleep(0.05)
    prompt = first.get_description()
    log(f"ok   the exam started; the first cell is described as {prompt!r}")

    # Cell k wants the k-th letter after the first cell's; one letter on is wrong.
    start = PASSAGE.index(prompt[-2])
    typed = [PASSAGE[(start + k + (k >= RIGHT)) % len(PASSAGE)] for k in range(RIGHT + WRONG)]
    keys(*typed)
    last = find(window, Atspi.Role.TEXT, cell_name(RIGHT + WRONG))
    deadline = time.monotonic() + 10
    while not last.get_state_set().contains(Atspi.StateType.FOCUSED):
        check_parts()
        if time.monotonic() > deadline:
            raise Failure(f"after {len(typed)} keys the focus is not in cell {RIGHT + WRONG}")
        time.sleep(0.05)
    log(f"ok   {RIGHT} right and {WRONG} wrong answers typed, the focus in cell {RIGHT + WRONG}")

    while not result.get_state_set().contains(Atspi.StateType.SHOWING):
        check_parts()
        if time.time() - started > driver.EXAM_SECONDS + 10:
            raise Failure("no result 130 s after the start")
        time.sleep(0.02)
    timed_out = time.time()
    log(f"info the result showed {timed_out - started:.1f} s after Enter")

    # Right at the time-out, while its events still arrive: the next cell.
    moved_to = RIGHT + WRONG + 1
    key_at = time.time()
    keys("Right")
    took, text = wait_said(f"the cell the focus moved to ({cell_name(moved_to)})", key_at,
                           lambda text: cell_name(moved_to) in text, SAID_WITHIN)
    log(f"info the focus move {key_at - timed_out:.2f} s after the result showed was spoken "
        f"{took:.3f} s after the key: {text!r}")
    if took > FOCUS_SPOKEN_WITHIN:
        raise Failure(f"the focus move right after the time-out was spoken {took:.3f} s after the key, "
                      f"not within {FOCUS_SPOKEN_WITHIN} s")
    log(f"ok   the focus move right after the time-out was spoken within {FOCUS_SPOKEN_WITHIN} s "
        f"({FOCUS_SPOKEN_WITHIN - took:.3f} s to spare)")

    speed = f"速度： 每分鐘{RIGHT // 2}字"
    took, text = wait_said("the speed line and the verdict", timed_out,
                           lambda text: speed in text and "合格" in text and "不合格" not in text, SAID_WITHIN)
    log(f"ok   the speed line and the verdict were spoken {took:.2f} s after the result showed: {text!r}")

    moved = find(window, Atspi.Role.TEXT, cell_name(moved_to))
    if not moved.get_state_set().contains(Atspi.StateType.FOCUSED):
        raise Failure(f"after the announcement the focus is no longer in cell {moved_to}")

    clock = [text for at, text in utterances() if since(started, at) >= 0 and "餘下時間" in text]
    if clock:
        raise Failure(f"the clock was spoken during the exam: {clock[:3]}")
    log("ok   the clock was never spoken during the exam")
    log("passed: Orca")


def main():
    if sys.argv[1:] == ["--passage"]:
        print(PASSAGE * 100, end="")
        return 0
    global PROGRAM_PID, ORCA_PID, ORCA_LOG
    PROGRAM_PID = int(os.environ["E2E_PROGRAM_PID"])
    driver.PROGRAM_PID = PROGRAM_PID
    ORCA_PID = int(os.environ["ORCA_PID"])
    ORCA_LOG = os.environ["ORCA_LOG"]
    try:
        run()
    except Failure as failure:
        log(f"FAIL: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
