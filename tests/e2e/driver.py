#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Types one real-time exam into the running program through a real input
method and reads the board back from outside, as a screen reader reads it
(the accessibility interface: cell texts and focus) and as the user sees it
(a screenshot: colours).

Usage: driver.py --passage prints the passage the program is given;
driver.py ibus|fcitx5, with DISPLAY, the session bus and the input
method set up by e2e.sh; E2E_PROGRAM_PID and E2E_IM_PID name the program and
the input method's daemon, E2E_RESULTS the results file the program writes.
With E2E_RECORDING set (a file), PULSE_SERVER names the sound server the
program plays to: the driver records the end of the exam there and counts
the beeps. Exit status: 0 passed, 1 failed, 3 the
input method's daemon died, 4 the program ended.
"""

import csv
import os
import select
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

import atspi_events  # noqa: E402
import beeps  # noqa: E402

PASTE_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "x", "paste_source.py")

CELLS = 150
COLUMNS = 25
EXAM_SECONDS = 120
KEY_DELAY_MS = 60
FAST_KEY_DELAY_MS = 20


class Failure(Exception):
    pass


class DaemonDied(Exception):
    pass


class ProgramEnded(Exception):
    pass


def alive(pid):
    """Running, and not a zombie waiting for its parent."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


PROGRAM_PID = IM_PID = RECORDING = RESULTS = None  # from the environment, in main()
IM_NAME = {"ibus": "ibus-daemon", "fcitx5": "fcitx5"}


def check_parts():
    """The program still runs, and the input method's daemon, where a run has one."""
    if not alive(PROGRAM_PID):
        raise ProgramEnded()
    if IM_PID is not None and not alive(IM_PID):
        raise DaemonDied()


def log(text):
    print(text, flush=True)


# Keystrokes for the characters of the passage, per engine. `partial` leaves
# the composition open, `finish` commits it.
class Engine:
    def __init__(self, name, keys, finish):
        self.name = name
        self.keys = keys
        self.finish = finish

    def partial(self, character):
        return self.keys[character]

    def full(self, character):
        return self.keys[character] + [self.finish]


CANGJIE = Engine("table:cangjie5", {"中": ["l"], "文": ["y", "k"], "國": ["w", "i", "r", "m"]}, "space")
CHEWING = Engine(
    "chewing",
    {"中": ["5", "j", "slash", "space"], "文": ["j", "p", "6"], "國": ["e", "j", "i", "6"]},
    "Return",
)
# Keys that start a character and can be taken back one by one with Backspace.
BACKSPACED = {"table:cangjie5": ["y", "k"], "chewing": ["j", "p"]}

# The passage: these three over and over, so every stretch is known, each
# prompt followed by the next of the three.
PASSAGE = "中文國"
PASSAGE_REPEATS = 100


def other(character):
    """A character of the passage that is not `character`."""
    return PASSAGE[(PASSAGE.index(character) + 1) % len(PASSAGE)]


def find_window(pid):
    """The window titled Kestrand of process `pid` on the accessibility bus, or None."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            # Every read asks the program, none comes from a cache.
            app.set_cache_mask(Atspi.Cache.NONE)
            for j in range(app.get_child_count()):
                window = app.get_child_at_index(j)
                if window.get_name() == "Kestrand":
                    return window
    return None


def parts(window):
    """The window's labels, text boxes and buttons, in the window's own order,
    wherever they sit in its tree (the board lies inside a scroll area)."""
    found = {Atspi.Role.LABEL: [], Atspi.Role.TEXT: [], Atspi.Role.PUSH_BUTTON: []}
    stack = [window]
    while stack:
        node = stack.pop()
        role = node.get_role()
        if role in found:
            found[role].append(node)
        elif role != Atspi.Role.SCROLL_BAR:
            stack.extend(node.get_child_at_index(i) for i in reversed(range(node.get_child_count())))
    return found[Atspi.Role.LABEL], found[Atspi.Role.TEXT], found[Atspi.Role.PUSH_BUTTON]


def cell_name(k):
    return f"第 {k // COLUMNS + 1} 行第 {k % COLUMNS + 1} 格"


class Board:
    """The program's window as the accessibility interface shows it."""

    def __init__(self):
        deadline = time.monotonic() + 15
        self.window = None
        while time.monotonic() < deadline and self.window is None:
            check_parts()
            self.window = find_window(PROGRAM_PID)
            if self.window is None:
                time.sleep(0.1)
        if self.window is None:
            raise Failure("the program's window never appeared on the accessibility bus")

        labels, boxes, buttons = parts(self.window)
        if len(labels) != CELLS + 1 or len(boxes) != CELLS + 3 or len(buttons) != 2:
            raise Failure(f"unexpected window: {len(labels)} labels, {len(boxes)} text boxes, {len(buttons)} buttons")
        # The window's own order: the clock, start, the speed line, the
        # verdict, the time caption (a label), 列印成績, then a prompt and its
        # answer cell for each cell.
        self.clock, self.result, self.verdict = boxes[:3]
        self.time_caption = labels[0]
        self.start, self.print = buttons
        self.prompt_labels = labels[1:]
        self.cells = boxes[3:]
        if self.time_caption.get_name() != "餘下時間：":
            raise Failure(f"the time caption reads {self.time_caption.get_name()!r}: the parts are not where expected")
        self.check_names()
        if self.showing(self.print):
            raise Failure("列印成績 shows before any exam was scored")
        # Cells 32 pixels apart, rows 88 apart, as the window lays them out.
        x0, y0 = self.centre(0)
        for k in (24, 25, 149):
            if self.centre(k) != (x0 + 32 * (k % COLUMNS), y0 + 88 * (k // COLUMNS)):
                raise Failure(f"cell {k} is not where the layout puts it")

    def check_names(self):
        """What a screen reader says of the top bar and the cells."""
        names = {"clock": (self.clock, "餘下時間"), "speed line": (self.result, "成績"),
                 "verdict": (self.verdict, "評定")}
        for what, (accessible, name) in names.items():
            if accessible.get_name() != name:
                raise Failure(f"the {what} is named {accessible.get_name()!r}, not {name!r}")
        relations = self.clock.get_relation_set()
        labelled_by = [r.get_target(i) for r in relations if r.get_relation_type() == Atspi.RelationType.LABELLED_BY
                       for i in range(r.get_n_targets())]
        if [t.get_name() for t in labelled_by] != ["餘下時間："]:
            raise Failure(f"the clock is labelled by {[t.get_name() for t in labelled_by]}, not the time caption")
        wrong = [k for k in range(CELLS) if self.cells[k].get_name() != cell_name(k)]
        if wrong:
            raise Failure(f"cells {wrong[:5]}... are misnamed: cell {wrong[0]} is {self.cells[wrong[0]].get_name()!r}")

    def check_descriptions(self, prompt):
        """Once dealt, each cell says which character is to be typed there."""
        wrong = [k for k in range(CELLS) if self.cells[k].get_description() != f"應輸入「{prompt[k]}」"]
        if wrong:
            raise Failure(f"cell {wrong[0]} is described as {self.cells[wrong[0]].get_description()!r}, "
                          f"expected 應輸入「{prompt[wrong[0]]}」 ({len(wrong)} cells wrong)")

    def answers(self):
        return [text(c) for c in self.cells]

    def focus(self):
        focused = [k for k, c in enumerate(self.cells) if c.get_state_set().contains(Atspi.StateType.FOCUSED)]
        return focused[0] if len(focused) == 1 else focused

    def focused(self, k):
        return self.cells[k].get_state_set().contains(Atspi.StateType.FOCUSED)

    def prompts(self):
        return "".join(p.get_name() for p in self.prompt_labels)

    def extents(self, accessible):
        return accessible.get_extents(Atspi.CoordType.SCREEN)

    def centre(self, k):
        e = self.extents(self.cells[k])
        return e.x + e.width // 2, e.y + e.height // 2

    def showing(self, accessible):
        return accessible.get_state_set().contains(Atspi.StateType.SHOWING)


def text(accessible):
    return Atspi.Text.get_text(accessible, 0, -1)


def xdotool(*args):
    check_parts()
    subprocess.run(["xdotool", *args], check=True)


def keys(*names):
    xdotool("key", "--delay", str(KEY_DELAY_MS), *names)


def click(board, k):
    x, y = board.centre(k)
    xdotool("mousemove", str(x), str(y), "click", "1")


def describe(cells):
    return ", ".join(f"{k}={t!r}" for k, t in enumerate(cells) if t) or "all empty"


class Exam:
    """The board the driver expects, kept by hand, step by step."""

    def __init__(self, board):
        self.board = board
        self.want = [""] * CELLS
        self.want_focus = 0
        self.prompt = ""
        self.steps = 0

    def expect(self, step, settle=0.3, timeout=5.0):
        """Waits until the board shows what is expected, then makes sure it
        stays so a moment (a doubled commit arrives late)."""
        self.steps += 1
        deadline = time.monotonic() + timeout
        while not self.matches():
            if time.monotonic() > deadline:
                raise Failure(f"{step}: {self.mismatch()}")
            time.sleep(0.05)
        if settle:
            time.sleep(settle)
            if not self.matches():
                raise Failure(f"{step}: a moment later {self.mismatch()}")
        log(f"ok   {step}")

    def matches(self):
        check_parts()
        # One widget has the focus at a time: the expected cell having it is enough.
        return self.board.answers() == self.want and self.board.focused(self.want_focus)

    def mismatch(self):
        return (
            f"the board shows {describe(self.board.answers())} with the focus in {self.board.focus()}; "
            f"expected {describe(self.want)} with the focus in {self.want_focus}"
        )

    def type_character(self, engine, character, step):
        k = self.want_focus
        keys(*engine.full(character))
        self.want[k] = character
        self.want_focus = k + 1
        self.expect(f"{step}: {character} committed into cell {k}, the focus in {k + 1}")

    def right(self, engine, step):
        self.type_character(engine, self.prompt[self.want_focus], step)

    def wrong(self, engine, step):
        self.type_character(engine, other(self.prompt[self.want_focus]), step)

    def key_moves(self, key, to, step):
        keys(key)
        self.want_focus = to
        self.expect(f"{step}: {key} moves the focus to {to}")

    def cases(self, engine, b):
        """Single characters, Space, Backspace, arrows and compositions left
        open while the focus moves, in cells b to b + 30."""
        e = engine.name
        for _ in range(3):
            self.right(engine, f"{e}: one character per cell")

        keys("space")
        self.want[b + 3] = " "
        self.want_focus = b + 4
        self.expect(f"{e}: Space in empty cell {b + 3} leaves a space there, the focus in {b + 4}")
        keys("BackSpace")
        self.want[b + 3] = ""
        self.want_focus = b + 3
        self.expect(f"{e}: Backspace in empty cell {b + 4} moves back and erases cell {b + 3}")
        self.wrong(engine, f"{e}: a wrong character")

        self.key_moves("Right", b + 5, f"{e}: arrows")
        self.key_moves("Down", b + 30, f"{e}: arrows")
        self.key_moves("Left", b + 29, f"{e}: arrows")
        self.key_moves("Up", b + 4, f"{e}: arrows")

        # A click on another cell while a composition is open: the input
        # method commits it, once, into the cell it was composed in, and it is
        # entered there like any character (the cell was skipped: the space
        # goes).
        keys("space")
        self.want[b + 4] = " "
        self.want_focus = b + 5
        self.expect(f"{e}: Space in empty cell {b + 4}")
        self.key_moves("Left", b + 4, f"{e}: back into the skipped cell")
        keys(*engine.partial("中"))
        self.expect(f"{e}: a composition open in cell {b + 4} is not the cell's text")
        click(self.board, b + 10)
        self.want[b + 4] = "中"
        self.want_focus = b + 10
        self.expect(f"{e}: click on cell {b + 10} with a composition open: it lands once in cell {b + 4}")
        self.right(engine, f"{e}: the next character after the click")

        # An arrow key with a composition open. Either the input method keeps
        # the key (it moves within the composition) and the commit then moves
        # the focus on, or the arrow moves the focus on and the commit goes
        # back to the cell it was composed in: the same board either way.
        k = b + 11
        character = self.prompt[k]
        keys(*engine.partial(character), "Right")
        time.sleep(0.3)
        arrow_reached = self.board.focus() != k
        keys(engine.finish)
        self.want[k] = character
        self.want_focus = k + 1
        self.expect(
            f"{e}: Right with a composition open in cell {k} "
            f"({'the cell got the arrow' if arrow_reached else 'the input method kept the arrow'}): "
            f"{character} lands once in cell {k}, the focus in {k + 1}"
        )

        # Backspace takes the composition back key by key, and the next one
        # reaches the empty cell.
        partial = BACKSPACED[e]
        keys(*partial, *["BackSpace"] * (len(partial) + 1))
        self.want[k] = ""
        self.want_focus = k
        self.expect(f"{e}: Backspace through a composition in cell {k + 1} moves back and erases cell {k}")
        self.right(engine, f"{e}: typing again")

    def phrase(self, engine):
        k = self.want_focus
        keys(*engine.partial("中"), *engine.partial("文"), engine.finish)
        self.want[k : k + 2] = ["中", "文"]
        self.want_focus = k + 2
        self.expect(f"{engine.name}: the phrase 中文 committed at once fills cells {k} and {k + 1}")

    def long_composition(self, engine, syllables):
        """Wrong characters, one a syllable without Return, then Return:
        Chewing's buffer commits its front as each syllable past it comes, and
        Return the rest, all of it typed."""
        k = self.want_focus
        typed = [other(self.prompt[c]) for c in range(k, k + syllables)]
        keys(*[key for character in typed for key in engine.partial(character)], engine.finish)
        self.want[k : k + syllables] = typed
        self.want_focus = k + syllables
        self.expect(f"{engine.name}: {syllables} syllables, then Return, fill cells {k} to {self.want_focus - 1}",
                    timeout=10)

    def fill(self, engine, hits, wrong):
        """Right characters up to `hits` right cells, then `wrong` wrong ones,
        typed fast in one go."""
        k = self.want_focus
        typed = []
        while self.hits() < hits or wrong:
            character = self.prompt[self.want_focus]
            if self.hits() >= hits:
                character = other(character)
                wrong -= 1
            typed += engine.full(character)
            self.want[self.want_focus] = character
            self.want_focus += 1
        xdotool("key", "--delay", str(FAST_KEY_DELAY_MS), *typed)
        self.expect(
            f"{len(typed)} keys at {FAST_KEY_DELAY_MS} ms fill cells {k} to {self.want_focus - 1}, "
            f"the focus in {self.want_focus}",
            timeout=10,
        )

    def hits(self):
        return sum(1 for k, t in enumerate(self.want) if t.strip() and t[0] == self.prompt[k])


class PasteSource:
    """Another program holding `text` in the CLIPBOARD and the PRIMARY
    selection (tests/x/paste_source.py), with `drag` also a drag source."""

    def __init__(self, text, drag=False):
        self.text = text
        command = ["/usr/bin/python3", PASTE_SOURCE, "serve", text] + (["--drag"] if drag else [])
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE)
        self.pending = b""
        words = self.line(10).split()
        if not words or words[0] != "ready":
            raise Failure(f"paste_source.py said {words!r}, not that it was ready")
        if drag:
            self.x, self.y = int(words[1]), int(words[2])

    def line(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise Failure(f"paste_source.py said nothing within {timeout} s")
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                raise Failure(f"paste_source.py ended with status {self.process.wait()}")
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode()

    def check_held(self, selection):
        """The selection still holds the text, as another program gets it."""
        got = subprocess.run(["/usr/bin/python3", PASTE_SOURCE, "read", selection], capture_output=True, text=True)
        if got.returncode != 0 or got.stdout != self.text:
            raise Failure(f"the {selection} selection no longer holds the source's text: {got.stdout[:10]!r}...")

    def drag_to(self, board, k):
        """Presses on the drag source, moves in steps onto cell k (a drag
        starts past a threshold; the target is told of each move) and lets
        go there. Returns how the source says the drag ended."""
        x, y = board.centre(k)
        xdotool("mousemove", str(self.x), str(self.y), "mousedown", "1")
        steps = 12
        for i in range(1, steps + 1):
            time.sleep(0.05)
            xdotool("mousemove", str(self.x + (x - self.x) * i // steps), str(self.y + (y - self.y) * i // steps))
        for dx in (1, 0):
            time.sleep(0.1)
            xdotool("mousemove", str(x + dx), str(y))
        time.sleep(0.2)
        xdotool("mouseup", "1")
        said = []
        while not said or said[-1] != "dragged":
            said.append(self.line(10))
        return said

    def end(self):
        self.process.kill()
        self.process.wait()


class Recorder:
    """What the sound server plays, recorded in the background: from a few
    seconds before the first warning beep until a while after the time-out.
    The recording starts 1 to 2 s after the recorder does, and a recorder
    stopped by a signal loses its last seconds: it records a fixed length and
    ends by itself."""

    START = EXAM_SECONDS - 15  # seconds after the start
    SECONDS = 18

    def __init__(self, path, started):
        while time.monotonic() - started < self.START:
            check_parts()
            time.sleep(0.1)
        self.path = path
        self.at = time.monotonic() - started
        # The default sink's monitor: what the program plays to.
        self.parec = subprocess.Popen(
            ["parec", "--latency-msec=20", "--device=@DEFAULT_MONITOR@", "--format=s16le", "--channels=1",
             f"--rate={beeps.RATE}"],
            stdout=subprocess.PIPE,
        )
        with open(path, "wb") as out:
            size = str(2 * beeps.RATE * self.SECONDS)
            self.head = subprocess.Popen(["head", "-c", size], stdin=self.parec.stdout, stdout=out)
        self.parec.stdout.close()  # head's alone: parec ends once head does
        log(f"info recording from {self.at:.1f} s after the start")

    def check(self):
        try:
            self.head.wait(timeout=self.SECONDS + 15)
        except subprocess.TimeoutExpired:
            raise Failure(f"the recording of {self.SECONDS} s did not end")
        with open(self.path, "rb") as recording:
            raw = recording.read()
        if len(raw) != 2 * beeps.RATE * self.SECONDS:
            status = self.parec.wait()
            raise Failure(f"the recorder wrote {len(raw)} bytes, not {self.SECONDS} s (parec's status {status})")
        fault = beeps.check(raw)
        if fault:
            raise Failure(f"the countdown's beeps, recorded from {self.at:.1f} s after the start: {fault}")
        found, _ = beeps.sounds(raw)
        log(f"ok   ten warning beeps one second apart, then the time-out's longer sound: {beeps.describe(found)}")

    def stop(self):
        for process in (self.head, self.parec):
            if process.poll() is None:
                process.kill()
                process.wait()


def switch_ibus_engine(name):
    subprocess.run(["ibus", "engine", name], check=True)
    out = subprocess.run(["ibus", "engine"], capture_output=True, text=True).stdout.strip()
    if out != name:
        raise Failure(f"IBus did not switch to {name} (it has {out!r})")


# Colours as the screen shows them.
def screenshot():
    raw = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    # P6 header: magic, width, height, maximum, each followed by whitespace.
    fields, pos = [], 0
    while len(fields) < 4:
        while raw[pos : pos + 1].isspace():
            pos += 1
        start = pos
        while not raw[pos : pos + 1].isspace():
            pos += 1
        fields.append(raw[start:pos])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise Failure("unexpected screenshot format")
    return int(fields[1]), raw[pos + 1 :]


def text_colour(shot, extents):
    """'red', 'grey' or 'none' for the text inside a box on the screenshot."""
    width, pixels = shot
    red = grey = 0
    for y in range(extents.y + 4, extents.y + extents.height - 4):
        for x in range(extents.x + 4, extents.x + extents.width - 4):
            i = 3 * (y * width + x)
            r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
            if r > 200 and g < 60 and b < 60:
                red += 1
            elif 40 <= r <= 90 and abs(r - g) <= 8 and abs(r - b) <= 8:
                grey += 1
    if red > 5 and grey <= 5:
        return "red"
    if grey > 5 and red <= 5:
        return "grey"
    return f"unclear ({red} red, {grey} dark grey pixels)"


def clipboard_commit(exam, text=None, what=None):
    """Fcitx 5's clipboard add-on (on by default: Ctrl+; lists what was
    copied, a digit commits that entry) commits `text` (the whole board's
    prompts unless given), copied by another program, as one input-method
    commit: refused whole."""
    source = PasteSource(exam.prompt if text is None else text)
    try:
        time.sleep(1)  # Fcitx 5 reads a new clipboard when told it changed
        keys("ctrl+semicolon", "1")
        whole = f"the {CELLS} prompts committed from Fcitx 5's clipboard: the board and the focus as they were"
        exam.expect(what or whole, settle=0.5)
    finally:
        source.end()


def check_row(row, checks):
    """Fails at the first (what, got, want) of `checks` whose got is not want, naming the row's 備註."""
    for what, got, want in checks:
        if got != want:
            raise Failure(f"the record's {what} is {got!r}, expected {want!r} (備註 {row['備註']!r})")


def close_mid_exam(pid, results, answers, notes):
    """Closes the window mid-exam as its close button would: fails unless the program ends within 5 s and the last
    row of `results` is the exam's 中止 row, `answers` as typed (the blanks marked) and exactly `notes` of how text
    came in. Returns the row."""
    subprocess.run(["wmctrl", "-c", "Kestrand"], check=True)
    deadline = time.monotonic() + 5
    while alive(pid):
        if time.monotonic() > deadline:
            raise Failure("the program still runs 5 s after the close")
        time.sleep(0.05)
    row = results_row(results)
    check_row(row, [
        ("狀態", row["狀態"], "中止"),
        ("作答", row["作答"].split("|"), [t or "X" for t in answers]),
        ("notes of how text came in, in 備註", input_notes(row), notes),
    ])
    log(f"ok   the 中止 row holds the cells as typed and notes {row['備註']!r}")
    return row


def exit_status(run, *arguments):
    """Runs `run(*arguments)`: 0 if it passed, 1 (the failure said) if the program, the input method or a check
    failed."""
    try:
        run(*arguments)
    except DaemonDied:
        log("FAIL: the input method died during the run")
        return 1
    except ProgramEnded:
        log("FAIL: the program ended during the run")
        return 1
    except Failure as failure:
        log(f"FAIL: {failure}")
        return 1
    return 0


def results_row(path):
    """The results file's one row, as a spreadsheet reads it, once written."""
    deadline = time.monotonic() + 5
    while True:
        try:
            with open(path, encoding="utf-8-sig", newline="") as file:
                rows = list(csv.reader(file))
        except FileNotFoundError:
            rows = []
        if len(rows) == 2:
            return dict(zip(rows[0], rows[1]))
        if len(rows) > 2 or time.monotonic() > deadline:
            raise Failure(f"the results file {path} holds {max(len(rows) - 1, 0)} rows, expected one")
        time.sleep(0.05)


# The notes in 備註 of how text came in: refused, or let in but noted.
INPUT_NOTES = ("拒絕", "無法確認是打字的輸入法文字", "快過人手的輸入", "不經輸入法的中文字")


def input_notes(row):
    """What 備註 says of how text came in."""
    return [note for note in row["備註"].split("；") if note.startswith(INPUT_NOTES)]


def deal(board):
    """Enter clicks `start`: the prompts the board is then dealt."""
    keys("Return")
    deadline = time.monotonic() + 10
    while len(board.prompts()) != CELLS:
        check_parts()
        if time.monotonic() > deadline:
            raise Failure(f"the prompts were not dealt: {board.prompts()!r}")
        time.sleep(0.05)
    return board.prompts()


def run(framework):
    board = Board()
    exam = Exam(board)
    if board.focus() != []:
        raise Failure(f"at start-up an answer cell has the focus: {board.focus()}")

    started = time.monotonic()
    exam.prompt = deal(board)
    board.check_descriptions(exam.prompt)
    log("ok   every cell named by its row and column and described by its character")
    t = time.monotonic()
    exam.matches()
    log(f"info one reading of the board takes {1000 * (time.monotonic() - t):.0f} ms")
    if any(c not in PASSAGE for c in exam.prompt) or any(
        exam.prompt[k + 1] != other(exam.prompt[k]) for k in range(CELLS - 1)
    ):
        raise Failure(f"the prompts are not a stretch of the passage: {exam.prompt}")
    exam.expect("Enter starts the exam: empty cells, the focus in cell 0", settle=0)
    if text(board.clock) not in ("120", "119"):
        raise Failure(f"the clock reads {text(board.clock)!r} right after the start")

    if framework == "ibus":
        exam.cases(CANGJIE, 0)
        switch_ibus_engine("chewing")
        click(board, 50)
        exam.want_focus = 50
        exam.expect("chewing: click on cell 50")
        exam.cases(CHEWING, 50)
        exam.phrase(CHEWING)
        wanted_hits = 21  # speed 10: a pass
    else:
        exam.cases(CHEWING, 0)
        exam.phrase(CHEWING)
        clipboard_commit(exam)
        wanted_hits = 19  # speed 9: a fail

    # Fill on from cell 100 to a known score, a few wrong cells after.
    click(board, 100)
    exam.want_focus = 100
    exam.expect("click on cell 100")
    exam.long_composition(CHEWING, 30)
    exam.fill(CHEWING, wanted_hits, wrong=3)

    # A composition open at the time-out is never scored.
    composing = exam.want_focus
    keys(*CHEWING.partial("中"))
    exam.expect(f"a composition open in cell {composing} until the time-out")
    typed_by = time.monotonic() - started
    log(f"info typing done {typed_by:.1f} s after the start")
    if typed_by > EXAM_SECONDS - 10:
        raise Failure(f"typing took {typed_by:.1f} s, too close to the time-out")

    recorder = None
    # What the time-out tells a screen reader, heard from well before it.
    listener = atspi_events.Listener(PROGRAM_PID)
    try:
        if RECORDING:
            recorder = Recorder(RECORDING, started)
        time_out(framework, board, exam, started, wanted_hits, listener)
        if recorder:
            recorder.check()
    finally:
        listener.kill()
        if recorder:
            recorder.stop()
    log(f"passed: {framework}, {exam.steps} steps and the scored board{', the beeps' if recorder else ''}")


def time_out(framework, board, exam, started, wanted_hits, listener):
    """The time-out, the scored board, what it told a screen reader, and the
    next exam."""
    while not board.showing(board.result):
        check_parts()
        if time.monotonic() - started > EXAM_SECONDS + 5:
            raise Failure(f"no result {EXAM_SECONDS + 5} s after the start; the clock reads {text(board.clock)!r}")
        time.sleep(0.02)
    offset = time.monotonic() - started - EXAM_SECONDS
    log(f"info the time-out came {offset:+.3f} s from {EXAM_SECONDS} s after Enter")
    if abs(offset) > 1.0:
        raise Failure(f"the time-out came {offset:+.3f} s from {EXAM_SECONDS} s after the start")

    # The scored board: blanks read "X" in red, wrong cells red, right cells
    # dark grey; the composition left nothing.
    red = set()
    for k in range(CELLS):
        if exam.want[k].strip() == "":
            exam.want[k] = "X"
            red.add(k)
        elif exam.want[k][0] != exam.prompt[k]:
            red.add(k)
    exam.expect("the time-out marks the blank cells, the open composition is dropped", settle=1.0)
    speed = exam.hits() // 2
    if exam.hits() != wanted_hits:
        raise Failure(f"the driver typed {exam.hits()} right cells, meant {wanted_hits}")
    verdict = "合格" if speed >= 10 else "不合格"
    checks = [
        ("the clock", text(board.clock), "0"),
        ("the speed line", text(board.result), f"速度： 每分鐘{speed}字"),
        ("the verdict", text(board.verdict), verdict),
        ("the verdict shown", board.showing(board.verdict), True),
        ("start", board.start.get_name(), "重新開始"),
        ("start enabled", board.start.get_state_set().contains(Atspi.StateType.ENABLED), True),
        ("列印成績", board.print.get_name(), "列印成績單"),
        ("列印成績 shown", board.showing(board.print), True),
    ]
    for what, got, want in checks:
        if got != want:
            raise Failure(f"after the time-out {what} is {got!r}, expected {want!r}")
    log(f"ok   {wanted_hits} right cells: {text(board.result)} {text(board.verdict)}")

    announcement, fault = atspi_events.wait_announced(board.window, f"{text(board.result)} {verdict}", check_parts)
    if not fault:
        marked = [board.cells[k] for k in range(CELLS) if exam.want[k] == "X"]
        fault, summary = atspi_events.check_time_out(listener.stop(), board.clock, marked,
                                                     board.cells[exam.want_focus], announcement)
    if fault:
        raise Failure(fault)
    log(f"ok   {summary}")

    shot = screenshot()
    wrong_colours = []
    for k in range(CELLS):
        want = "red" if k in red else "grey"
        got = text_colour(shot, board.extents(board.cells[k]))
        if got != want:
            wrong_colours.append(f"cell {k} {exam.want[k]!r} is {got}, expected {want}")
    verdict_colour = text_colour(shot, board.extents(board.verdict))
    if verdict_colour != ("grey" if speed >= 10 else "red"):
        wrong_colours.append(f"the verdict is {verdict_colour}")
    if wrong_colours:
        raise Failure("colours after the time-out: " + "; ".join(wrong_colours))
    log(f"ok   colours: {len(red)} red cells, {CELLS - len(red)} dark grey, the verdict {verdict_colour}")

    # The record says what the board showed, and what was refused.
    row = results_row(RESULTS)
    refused = ["拒絕過長的輸入 1 次"] if framework == "fcitx5" else []
    checks = [
        ("狀態", row["狀態"], "完成"),
        ("作答", row["作答"].split("|"), exam.want),
        ("正確字數", row["正確字數"], str(wanted_hits)),
        ("評定", row["評定"], verdict),
        ("the notes of the input in 備註", input_notes(row), refused),
    ]
    for what, got, want in checks:
        if got != want:
            raise Failure(f"the record's {what} is {got!r}, expected {want!r}")
    log(f"ok   the record: {row['正確字數']} right, {row['評定']}, 備註 {row['備註']!r}")

    # 重新開始: the next exam opens the cells again, the first one included
    # (it takes the focus while still locked).
    exam.want, exam.want_focus = [""] * CELLS, 0
    keys("Return")
    exam.expect("Enter starts the next exam: empty cells, the focus in cell 0", settle=0)
    exam.type_character(CHEWING, "中", "the next exam")


def main():
    framework = sys.argv[1]
    if framework == "--passage":
        print(PASSAGE * PASSAGE_REPEATS, end="")
        return 0
    global PROGRAM_PID, IM_PID, RECORDING, RESULTS
    PROGRAM_PID = int(os.environ["E2E_PROGRAM_PID"])
    IM_PID = int(os.environ["E2E_IM_PID"])
    RESULTS = os.environ["E2E_RESULTS"]
    RECORDING = os.environ.get("E2E_RECORDING")
    try:
        run(framework)
    except DaemonDied:
        log(f"FAIL: {IM_NAME[framework]} (pid {IM_PID}) died during the run")
        return 3
    except ProgramEnded:
        log(f"FAIL: the program (pid {PROGRAM_PID}) ended during the run")
        return 4
    except Failure as failure:
        # A fault seen by the driver may still be the daemon's death.
        if not alive(IM_PID):
            log(f"FAIL: {IM_NAME[framework]} (pid {IM_PID}) died during the run ({failure})")
            return 3
        if not alive(PROGRAM_PID):
            log(f"FAIL: the program (pid {PROGRAM_PID}) ended during the run ({failure})")
            return 4
        log(f"FAIL: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
