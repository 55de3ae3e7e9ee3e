#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tries every way of bringing text into a cell other than typing, on the
running program mid-exam, for paste_test.sh: another program
(paste_source.py, through driver.PasteSource) owns the CLIPBOARD and the
PRIMARY selection with more than a board of Chinese and drags it; the paste
keys, middle clicks and drops reach the program through xdotool. After each the board (every cell's text, read
through the accessibility interface) and the focus are as they were. Then the
window is closed, and the 中止 row in the results file holds what was typed
and says how many pastes were refused.

Usage: paste_driver.py PROGRAM_PID RESULTS, with DISPLAY and the session bus
(with the accessibility bus on) set up by paste_test.sh. Exit status: 0
passed, 1 failed.
"""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
import driver  # noqa: E402
from driver import keys, xdotool  # noqa: E402


def log(text):
    print(text, flush=True)


def middle_click(board, k):
    x, y = board.centre(k)
    xdotool("mousemove", str(x), str(y), "click", "2")


def run(pid, results):
    board = driver.Board()
    exam = driver.Exam(board)
    exam.prompt = driver.deal(board)
    exam.expect("Enter starts the exam: empty cells, the focus in cell 0", settle=0)

    # Two cells typed, the cursor back in the second, whose caret then
    # stands after its character: a paste would show in it or after it.
    keys("a", "b")
    exam.want[0:2] = ["a", "b"]
    exam.want_focus = 2
    exam.expect("a and b typed into cells 0 and 1")
    exam.key_moves("Left", 1, "back into cell 1")

    # More than a board of the exam's own prompts: the text a pasted board
    # would score best with.
    source = driver.PasteSource(exam.prompt + exam.prompt[:30], drag=True)
    try:
        drops = {}
        # (what, the selection it would paste, how it is done)
        attempts = [
            ("Ctrl+V", "clipboard", lambda: keys("ctrl+v")),
            ("Shift+Insert", "clipboard", lambda: keys("shift+Insert")),
            ("Ctrl+Shift+Insert", "primary", lambda: keys("ctrl+shift+Insert")),
            ("Ctrl+Shift+V", "clipboard", lambda: keys("ctrl+shift+v")),
            ("a middle click on the focused cell 1", "primary", lambda: middle_click(board, 1)),
            ("a middle click on cell 30", "primary", lambda: middle_click(board, 30)),
            ("a drop on the focused cell 1", None, lambda: drops.update({1: source.drag_to(board, 1)})),
            ("a drop on cell 30", None, lambda: drops.update({30: source.drag_to(board, 30)})),
        ]
        for what, selection, attempt in attempts:
            if selection:
                source.check_held(selection)
            attempt()
            exam.expect(f"{what}: the board and the focus as they were", settle=0.5)
        for k, said in drops.items():
            log(f"info the drop on cell {k}, as its source saw it: {'; '.join(said)}")
    finally:
        source.end()

    # Mid-exam, the window closed: the 中止 row.
    driver.close_mid_exam(pid, results, exam.want, [f"拒絕貼上 {len(attempts)} 次"])
    log(f"passed: {len(attempts)} pastes and drops refused, the board and the focus kept, and counted in the record")


def main():
    pid = int(sys.argv[1])
    driver.PROGRAM_PID = pid
    return driver.exit_status(run, pid, sys.argv[2])


if __name__ == "__main__":
    sys.exit(main())
