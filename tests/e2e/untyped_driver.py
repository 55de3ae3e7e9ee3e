#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Brings text nobody typed into the running program mid-exam, for
untyped_test.sh, and reads the board back through the accessibility
interface after each step. With Fcitx 5: another program's clips of 10 and
25 characters committed from Fcitx 5's clipboard add-on (Ctrl+; then 1) and
a Quick Phrase (Super+` k Space) leave the board as it was; a character then
typed through Chewing is entered. Then, with Fcitx 5 or without any input
method, xdotool type enters the rest of the prompts at full speed as plain
key events. The window is closed: the 中止 row's 備註 counts the refused
commits and notes the plain-key characters, and those that came faster than
any person types; nothing else of the input.

Usage: untyped_driver.py fcitx5|none, with DISPLAY, the session bus and the
input method set up by untyped_test.sh; E2E_PROGRAM_PID, E2E_IM_PID (empty
without an input method) and E2E_RESULTS as for driver.py. Exit status: 0
passed, 1 failed.
"""

import os
import re
import subprocess
import sys
import time

import driver
from driver import CHEWING, Failure, keys, log, xdotool

CLIPS = (10, 25)
# What 備註 says of the input, as the program words it.
REFUSED = "拒絕未經打字的輸入法文字"
PLAIN = "不經輸入法的中文字"
FAST = "快過人手的輸入"


def note_count(notes, what):
    """The characters a note of `what` counts ("WHAT N 次共 M 字（...）"), or None."""
    for note in notes:
        match = re.match(re.escape(what) + r" (\d+) 次共 (\d+) 字", note)
        if match:
            return int(match.group(2))
    return None


def untyped_commits(exam):
    for n in CLIPS:
        driver.clipboard_commit(exam, exam.prompt[exam.want_focus : exam.want_focus + n],
                                f"a clip of {n} prompts from Fcitx 5's clipboard: the board and the focus as they were")
    keys("super+grave", "k", "space")
    exam.expect("a Quick Phrase of 25 characters: the board and the focus as they were", settle=0.5)
    exam.right(CHEWING, "chewing: typed after them")
    return len(CLIPS) + 1


def run(framework):
    board = driver.Board()
    exam = driver.Exam(board)
    exam.prompt = driver.deal(board)
    exam.expect("Enter starts the exam: empty cells, the focus in cell 0", settle=0)
    refused = untyped_commits(exam) if framework == "fcitx5" else 0

    # The rest of the board, as fast as xdotool types (it remaps a spare
    # key to each character; now and then one is lost on the way).
    first = exam.want_focus
    rest = exam.prompt[first:]
    started = time.monotonic()
    xdotool("type", rest)
    log(f"info xdotool typed {len(rest)} characters in {time.monotonic() - started:.1f} s")
    answers, deadline = None, time.monotonic() + 15
    while answers != board.answers() and time.monotonic() < deadline:
        answers = board.answers()
        time.sleep(0.5)
    arrived = sum(len(t) for t in answers[first:])
    if arrived < len(rest) * 0.9:
        raise Failure(f"of {len(rest)} characters typed by xdotool only {arrived} arrived: {driver.describe(answers)}")
    log(f"ok   {arrived} of them entered")

    # Qt reads the keyboard's mapping again after each of xdotool's changes,
    # which takes its while after the last key.
    closed = time.monotonic()
    subprocess.run(["wmctrl", "-c", "Kestrand"], check=True)
    while driver.alive(driver.PROGRAM_PID):
        if time.monotonic() > closed + 30:
            raise Failure("the program still runs 30 s after the close")
        time.sleep(0.05)
    log(f"info the program ended {time.monotonic() - closed:.1f} s after the close")
    row = driver.results_row(driver.RESULTS)
    notes = driver.input_notes(row)
    want_notes = ([f"{REFUSED} {refused} 次"] if refused else []) + [FAST, PLAIN]
    fast = note_count(notes, FAST)
    checks = [
        ("狀態", row["狀態"], "中止"),
        ("作答", row["作答"].split("|"), [t or "X" for t in answers]),
        ("notes of the input in 備註", [n.split(" ")[0] if n.startswith((FAST, PLAIN)) else n for n in notes],
         want_notes),
        ("characters noted as plain keys", note_count(notes, PLAIN), arrived),
        # All but the allowance of 45 and what it gained meanwhile.
        ("characters noted as too fast, at least a third of the board", fast is not None and fast >= 50, True),
        ("characters noted as too fast, at most all but 45", fast is not None and fast <= arrived - 45, True),
    ]
    driver.check_row(row, checks)
    log(f"ok   the 中止 row notes {row['備註']!r}")
    log(f"passed: {framework}, {refused} untyped commits refused, {arrived} characters from xdotool noted")


def main():
    framework = sys.argv[1]
    driver.PROGRAM_PID = int(os.environ["E2E_PROGRAM_PID"])
    driver.IM_PID = int(os.environ["E2E_IM_PID"]) if os.environ.get("E2E_IM_PID") else None
    driver.RESULTS = os.environ["E2E_RESULTS"]
    return driver.exit_status(run, framework)


if __name__ == "__main__":
    sys.exit(main())
