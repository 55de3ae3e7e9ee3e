#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs time_out_events_bench with an accessibility event listener on the
bus (tests/e2e/atspi_events.py) and prints its FIGURE lines: how many AT-SPI
events the time-out sends and how long from the time-out tick until the
last of them arrives, when the announcement of the speed line and the
verdict arrives, and how many events the turn of an exam start sends. Run
by time_out_events.sh, which starts the X server, the session bus and the
accessibility bus.

Usage: time_out_events.py BENCH_PROGRAM
"""

import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import atspi_events  # noqa: E402

EXAMS = 3
MARKED = 150 - 30  # all but the 20 right and 10 wrong cells: the lone space and the composition's cell too
CELLS = 150


def main():
    with tempfile.TemporaryDirectory() as scratch:
        bench = subprocess.Popen([sys.argv[1]], stdout=subprocess.PIPE, text=True)
        listener = atspi_events.Listener(bench.pid, os.path.join(scratch, "events"))
        try:
            out, _ = bench.communicate(timeout=300)
        except subprocess.TimeoutExpired:
            bench.kill()
            listener.kill()
            sys.exit("time_out_events: the bench did not end within 300 s")
        events = listener.stop()
    if bench.returncode != 0:
        sys.exit(f"time_out_events: the bench failed with status {bench.returncode}")

    lines = [line.split() for line in out.splitlines()]
    announcer = next(path for what, path in lines if what == "announcer")
    moments = [(what, float(at)) for what, at in lines if what != "announcer"]

    def after(i):
        """The events from moment i until the next one."""
        until = moments[i + 1][1] if i + 1 < len(moments) else float("inf")
        return [e for e in events if moments[i][1] <= e.time < until]

    time_outs, announced, starts = [], [], []
    for i, (what, at) in enumerate(moments):
        if what == "time-out":
            burst = after(i)
            time_outs.append((at, [e for e in burst if e.path != announcer]))
            shown = [e for e in burst if e.path == announcer and e.type == "object:state-changed:showing" and e.detail1]
            announced.append(1000 * (shown[0].time - at) if shown else None)
        elif what == "start" and i > 0:
            starts.append(after(i))  # a scored board emptied: until the first prompt
    if len(time_outs) != EXAMS or not all(burst for _, burst in time_outs) or None in announced:
        sys.exit(f"time_out_events: heard {[len(b) for _, b in time_outs]} events at the time-outs, "
                 f"the announcements at {announced} ms")

    for n, (at, burst) in enumerate(time_outs):
        print(f"time_out_events: time-out {n + 1}: {len(burst)} events ({atspi_events.by_type(burst)}); "
              f"announced after {announced[n]:.0f} ms", file=sys.stderr)
    for n, burst in enumerate(starts):
        print(f"time_out_events: exam start {n + 2}: {len(burst)} events ({atspi_events.by_type(burst)})",
              file=sys.stderr)

    def figure(name, value, unit, goal):
        print(f"FIGURE\t{name}\t{value:.3f}\t{unit}\t{goal}\t-")

    figure(f"a11y: AT-SPI events the time-out sends, {MARKED} cells marked (median of {EXAMS})",
           statistics.median(len(burst) for _, burst in time_outs), "ev", f"<= {2 * MARKED} ev")
    figure("a11y: time-out tick to the last of them heard (median)",
           statistics.median(1000 * (burst[-1].time - at) for at, burst in time_outs), "ms", "-")
    figure("a11y: time-out tick to the verdict's announcement heard (median)", statistics.median(announced), "ms", "-")
    figure(f"a11y: AT-SPI events an exam start sends emptying {CELLS} scored cells (median of {len(starts)})",
           statistics.median(len(burst) for burst in starts), "ev", f"<= {2 * CELLS} ev")
    return 0


if __name__ == "__main__":
    sys.exit(main())
