#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The accessibility events one program sends, heard as a screen reader hears
them.

As a program: atspi_events.py PID registers for every object:, focus: and
window: event, as a screen reader does (Qt sends only the kinds someone has
registered for), prints "ready" on standard error once registered, and
writes every event that process PID sends as one tab-separated line to
standard output: the time it arrived (time.monotonic()), its type, detail1,
detail2, the source's object path and its data when that is text. Once its
standard input is closed it goes on until the bus has been quiet for half a
second, so nothing the program sent before is lost, then ends.

As a module: Listener(pid) runs it in the background; Event, read() and
by_type() read and sum up what it wrote; wait_announced() and
check_time_out() are what the end-to-end runs check of the time-out.
"""

import collections
import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

KINDS = ("object:", "focus:", "window:")
QUIET_SECONDS = 0.5

Event = collections.namedtuple("Event", "time type detail1 detail2 path data")


def read(path):
    """The events a listener wrote to `path`, in the order they arrived."""
    events = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            t, kind, d1, d2, source, data = line.rstrip("\n").split("\t", 5)
            events.append(Event(float(t), kind, int(d1), int(d2), source, data.encode().decode("unicode_escape")))
    return events


def by_type(events):
    """'type: count' for each type of event, most frequent first."""
    counts = collections.Counter(e.type for e in events)
    return ", ".join(f"{kind}: {n}" for kind, n in counts.most_common())


class Listener:
    """atspi_events.py PID running in the background, writing to `path`, or
    to a file of its own."""

    def __init__(self, pid, path=None):
        self.scratch = None if path else tempfile.mkdtemp()
        self.path = path or os.path.join(self.scratch, "events")
        path = self.path
        self.errors = path + ".stderr"
        with open(path, "w") as out, open(self.errors, "w") as errors:
            self.process = subprocess.Popen(
                [sys.executable, os.path.abspath(__file__), str(pid)], stdin=subprocess.PIPE, stdout=out, stderr=errors
            )
        deadline = time.monotonic() + 30
        while self.said() != "ready":
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.kill()
                raise RuntimeError(f"the accessibility event listener did not start: {self.said()!r}")
            time.sleep(0.05)

    def said(self):
        with open(self.errors) as errors:
            return errors.read().strip()

    def stop(self, timeout=30):
        """Everything the program sent until now, once the bus is quiet."""
        self.process.stdin.close()
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise RuntimeError(f"the accessibility event listener did not end within {timeout} s")
        if self.process.returncode != 0:
            raise RuntimeError(f"the accessibility event listener failed: {self.said()}")
        return read(self.path)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.scratch:
            shutil.rmtree(self.scratch, ignore_errors=True)


# What the time-out may send besides one or two events for each marked cell:
# the clock, start, the speed line and the verdict shown and written, 列印成績
# shown (showing and visible), and the focused cell's caret.
TOP_BAR_EVENTS = 22


def find_role(window, role):
    """The first object of `role` in the window's tree, breadth first, or None."""
    level = [window]
    while level:
        for node in level:
            if node.get_role() == role:
                return node
        level = [node.get_child_at_index(i) for node in level for i in range(node.get_child_count())]
    return None


def wait_announced(window, line, alive, timeout=20):
    """Waits until the window's notification shows, named `line`: its object
    path and None, or None and a fault."""
    deadline = time.monotonic() + timeout
    notification = None
    while True:
        alive()
        notification = notification or find_role(window, Atspi.Role.NOTIFICATION)
        if notification is not None and notification.get_state_set().contains(Atspi.StateType.SHOWING) \
                and notification.get_name() == line:
            return notification.path, None
        if time.monotonic() > deadline:
            return None, f"no notification named {line!r} showed within {timeout} s of the time-out"
        time.sleep(0.1)


def check_time_out(events, clock, marked, focused, announcement):
    """Checks what the time-out sent, from the clock's change to "0" on:
    at most two events for each marked cell (Accessibles) and
    TOP_BAR_EVENTS more; no caret move in a marked cell but the focused one
    (a screen reader takes a late one in a cell the user has moved to for
    the user's, and reads that out); and the announcement's object path
    showing after everything else. A fault, or None, and a summary."""
    ends = [i for i, e in enumerate(events)
            if e.path == clock.path and e.type == "object:text-changed:insert" and e.data == "0"]
    if not ends:
        return f"heard nothing of the time-out ({len(events)} events from the program in all)", ""
    start = ends[-1]
    if start > 0 and events[start - 1].path == clock.path and events[start - 1].type == "object:text-changed:delete":
        start -= 1  # the "1" it replaced
    burst = [e for e in events[start:] if e.path != announcement]
    said = [e for e in events[start:] if e.path == announcement and e.type == "object:state-changed:showing"
            and e.detail1]
    summary = (f"the time-out sent {len(burst)} accessibility events for {len(marked)} marked cells over "
               f"{1000 * (burst[-1].time - burst[0].time):.0f} ms ({by_type(burst)})")
    limit = 2 * len(marked) + TOP_BAR_EVENTS
    if len(burst) > limit:
        return f"{summary}: more than {limit}", summary
    quiet = {cell.path for cell in marked} - {focused.path}
    carets = [e for e in burst if e.type == "object:text-caret-moved" and e.path in quiet]
    if carets:
        return f"{summary}: {len(carets)} caret moves in marked cells without the focus", summary
    if not said or said[0].time < burst[-1].time:
        return f"{summary}: the announcement was not heard after the board's events", summary
    return None, f"{summary}; the announcement {1000 * (said[0].time - burst[0].time):.0f} ms after the first"


def listen(pid):
    senders = {}  # bus name: whether it is process `pid`
    last = [time.monotonic()]
    out = sys.stdout

    def heard(event):
        # The source's application is known without asking anyone; its
        # process is asked once.
        app = event.source.app
        if app is None:
            return
        name = app.bus_name
        if name not in senders:
            try:
                senders[name] = event.source.get_process_id() == pid
            except GLib.Error:
                senders[name] = False
        if not senders[name]:
            return
        now = time.monotonic()
        last[0] = now
        data = event.any_data if isinstance(event.any_data, str) else ""
        data = data.encode("unicode_escape").decode("ascii")
        out.write(f"{now:.6f}\t{event.type}\t{event.detail1}\t{event.detail2}\t{event.source.path}\t{data}\n")

    listener = Atspi.EventListener.new(heard)
    for kind in KINDS:
        listener.register(kind)
    print("ready", file=sys.stderr, flush=True)

    closed = [False]

    def stdin_closed(*_):
        closed[0] = True
        return False

    def check_quiet():
        # Low priority: events already waiting on the bus are handled first.
        if closed[0] and time.monotonic() - last[0] >= QUIET_SECONDS:
            Atspi.event_quit()
            return False
        return True

    GLib.io_add_watch(sys.stdin.fileno(), GLib.PRIORITY_DEFAULT, GLib.IO_HUP | GLib.IO_IN | GLib.IO_ERR, stdin_closed)
    GLib.timeout_add(100, check_quiet, priority=GLib.PRIORITY_LOW)
    Atspi.event_main()
    out.flush()
    return 0


if __name__ == "__main__":
    sys.exit(listen(int(sys.argv[1])))
