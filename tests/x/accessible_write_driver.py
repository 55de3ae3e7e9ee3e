#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes into the running program through AT-SPI's EditableText, as any
program on the accessibility bus can, for accessible_write_test.sh: sets,
inserts, deletes, pastes (another program, paste_source.py, owns the
CLIPBOARD with the exam's own prompts) and cuts on answer cells and the top bar's
boxes, before the exam and during it. After each the board (every cell's
text, read through the same interface), the top bar and the focus are as
they were. Then the window is closed, and the 中止 row in the results file
holds what was typed and says how many writes into the cells were refused
during the exam.

Usage: accessible_write_driver.py PROGRAM_PID RESULTS, with DISPLAY and the
session bus (with the accessibility bus on) set up by
accessible_write_test.sh. Exit status: 0 passed, 1 failed.
"""

import os
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
import driver  # noqa: E402
from driver import Failure, keys  # noqa: E402

EditableText = Atspi.EditableText


def log(text):
    print(text, flush=True)


def attempt(call, accessible, *args):
    """One EditableText call; what it answered (True, False, or the error)."""
    try:
        return call(accessible, *args)
    except GLib.Error as error:
        return f"error: {error.message}"


def writes(prompt):
    """(what, call, arguments) for each editable-text call on a box: every
    kind AT-SPI has, with the text a candidate would want there."""
    return [
        ("set_text_contents", EditableText.set_text_contents, (prompt,)),
        ("insert_text", EditableText.insert_text, (0, prompt, len(prompt))),
        ("delete_text", EditableText.delete_text, (0, 1)),
        ("paste_text", EditableText.paste_text, (0,)),
        # Last: Qt's bridge copies what a cut would take to the clipboard
        # (a read), which the next paste then brings.
        ("cut_text", EditableText.cut_text, (0, 1)),
    ]


def top_bar(board):
    """The speed line and the verdict as they read, and whether the clock
    shows a count (it ticks during the exam)."""
    clock = driver.text(board.clock)
    return [clock.isdigit() or clock == "", driver.text(board.result), driver.text(board.verdict)]


def try_all(expect, board, boxes, prompt, when):
    """Every write on each (name, accessible) box, then expect(step), which
    checks the board; the top bar checked too. Returns how many calls were
    made."""
    calls = 0
    bar = top_bar(board)
    for name, accessible in boxes:
        for what, call, args in writes(prompt):
            answered = attempt(call, accessible, *args)
            calls += 1
            expect(f"{when}: {what} on {name} (answered {answered!r}): the board as it was")
            if top_bar(board) != bar:
                raise Failure(f"{when}: {what} on {name} changed the top bar to {top_bar(board)!r}")
    return calls


def empty_board(board):
    def expect(step):
        driver.check_parts()
        if board.answers() != [""] * driver.CELLS:
            raise Failure(f"{step}: the board shows {driver.describe(board.answers())}")
        log(f"ok   {step}")
    return expect


def run(pid, results):
    board = driver.Board()
    exam = driver.Exam(board)
    # Before any exam the cells are locked and empty, the focus on the clock.
    cells = [("cell 0", board.cells[0]), ("cell 149", board.cells[149])]
    bar = [("the clock", board.clock), ("the speed line", board.result), ("the verdict", board.verdict)]
    try_all(empty_board(board), board, cells + bar, "中文國", "before the exam")
    source = None
    try:

        exam.prompt = driver.deal(board)
        exam.want_focus = 0
        exam.expect("Enter starts the exam: empty cells, the focus in cell 0", settle=0)
        # Two cells typed, the cursor in the third: a delete or a cut would
        # take from them, a write would show beside them.
        keys("a", "b")
        exam.want[0:2] = ["a", "b"]
        exam.want_focus = 2
        exam.expect("a and b typed into cells 0 and 1")

        # The first paste brings the exam's own prompts.
        source = driver.PasteSource(exam.prompt)
        source.check_held("clipboard")
        on_cells = [("cell 0", board.cells[0]), ("cell 1", board.cells[1]), ("the focused cell 2", board.cells[2]),
                    ("cell 149", board.cells[149])]
        def expect(step):
            exam.expect(f"{step}, the focus too", settle=0)
        counted = try_all(expect, board, on_cells, exam.prompt[0], "during the exam")
        try_all(expect, board, bar, exam.prompt[0], "during the exam")
        # The whole board at once, as it was filled: each cell its prompt.
        for k, cell in enumerate(board.cells):
            attempt(EditableText.set_text_contents, cell, exam.prompt[k])
        counted += driver.CELLS
        exam.expect("set_text_contents with its prompt on every cell: the board and the focus as they were")
    finally:
        if source:
            source.end()

    # Mid-exam, the window closed: the 中止 row.
    driver.close_mid_exam(pid, results, exam.want, [f"拒絕經輔助功能寫入 {counted} 次"])
    log(f"passed: {counted} writes into the cells during the exam refused and counted, none before it, "
        "and none on the top bar")


def main():
    pid = int(sys.argv[1])
    driver.PROGRAM_PID = pid
    return driver.exit_status(run, pid, sys.argv[2])


if __name__ == "__main__":
    sys.exit(main())
