#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Another program on the same X display with text to hand over: it owns the
CLIPBOARD and the PRIMARY selection, and with --drag shows a small window
from which the text can be dragged, as a candidate's editor or browser would.

Usage: paste_source.py serve TEXT [--drag]
           owns both selections with TEXT until it is ended; prints "ready",
           with --drag followed by the root coordinates of the drag source's
           centre, once the display has them; after each drag from it prints
           "dragged", then "drag failed: RESULT" where the drop was not taken
       paste_source.py read clipboard|primary
           prints the selection's text as a program on the display gets it;
           exit status 1 when no program holds it
The drag source's window never takes the focus, so the program dropped on
stays the active window.
"""

import os
import sys

os.environ.setdefault("NO_AT_BRIDGE", "1")  # this helper is no part of what is read through AT-SPI

import gi  # noqa: E402

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

SELECTIONS = {"clipboard": Gdk.SELECTION_CLIPBOARD, "primary": Gdk.SELECTION_PRIMARY}


def say(text):
    print(text, flush=True)


def own(text):
    for selection in SELECTIONS.values():
        Gtk.Clipboard.get(selection).set_text(text, -1)


def drag_window(text):
    window = Gtk.Window(title="paste source")
    # Shown and clicked without taking the focus from the window dropped on,
    # and above it wherever that one is.
    window.set_accept_focus(False)
    window.set_focus_on_map(False)
    window.set_keep_above(True)
    window.set_default_size(160, 60)
    # In the screen's bottom right corner, away from the board.
    area = Gdk.Display.get_default().get_monitor(0).get_geometry()
    window.move(area.x + area.width - 200, area.y + area.height - 100)

    source = Gtk.EventBox()
    source.add(Gtk.Label(label=text[:4] + "…"))
    source.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    source.drag_source_add_text_targets()
    source.connect("drag-data-get", lambda _w, _c, data, _i, _t: data.set_text(text, -1))
    source.connect("drag-end", lambda *_: say("dragged"))
    source.connect("drag-failed", lambda _w, _c, result: say(f"drag failed: {result.value_nick}") and False)
    window.add(source)

    def mapped(*_):
        # The origin once the window manager has placed the window.
        def report():
            _, x, y = source.get_window().get_origin()
            allocation = source.get_allocation()
            say(f"ready {x + allocation.width // 2} {y + allocation.height // 2}")
            return False

        GLib.timeout_add(300, report)

    window.connect("map-event", mapped)
    window.show_all()


def serve(text, drag):
    own(text)
    if drag:
        drag_window(text)
    else:
        GLib.idle_add(lambda: say("ready") and False)
    Gtk.main()
    return 0


def read(name):
    got = Gtk.Clipboard.get(SELECTIONS[name]).wait_for_text()
    if got is None:
        print(f"paste_source.py: no program holds the {name} selection", file=sys.stderr)
        return 1
    print(got, end="")
    return 0


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "serve":
        return serve(sys.argv[2], "--drag" in sys.argv[3:])
    if len(sys.argv) == 3 and sys.argv[1] == "read" and sys.argv[2] in SELECTIONS:
        return read(sys.argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
