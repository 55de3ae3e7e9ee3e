#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The countdown's beeps as heard in a recording of the sound server's
output: signed 16-bit mono samples, as parec writes them.

A sound starts where the level (RMS over 10 ms) rises above -40 dBFS after
at least 150 ms below it, and lasts until the level stays below for 150 ms:
the bells of the time-out, a few tens of milliseconds apart, are one sound.

Usage: beeps.py RECORDING prints the sounds heard in it.
"""

import array
import math
import sys

RATE = 44100
FRAME = RATE // 100  # 10 ms
LOUD = 300  # RMS of 32767 full scale: about -40 dBFS
QUIET_FRAMES = 15  # 150 ms below LOUD parts two sounds
SKIPPED_FRAMES = 30  # a recording can open with a click

WARNINGS = 10
GAP = 1.0  # seconds from each warning beep to the next, and to the time-out
GAP_TOLERANCE = 0.15
WARNING_LONGEST = 0.5  # seconds of sound
TIME_OUT_SHORTEST = 0.8  # eleven bells of 0.14 s, 150 ms apart


def levels(raw):
    samples = array.array("h")
    samples.frombytes(raw[: len(raw) // 2 * 2])
    if sys.byteorder != "little":
        samples.byteswap()
    return [
        math.sqrt(sum(x * x for x in samples[i : i + FRAME]) / FRAME)
        for i in range(0, len(samples) - FRAME + 1, FRAME)
    ]


def sounds(raw):
    """(start, length) in seconds of each sound, and whether the recording
    ended before the last one had died away."""
    found = []
    quiet = 0
    start = last_loud = None
    level = levels(raw)
    for i in range(SKIPPED_FRAMES, len(level)):
        if level[i] > LOUD:
            if start is None and quiet >= QUIET_FRAMES:
                start = i
            last_loud = i
            quiet = 0
        else:
            quiet += 1
            if start is not None and quiet >= QUIET_FRAMES:
                found.append((start / 100, (last_loud - start + 1) / 100))
                start = None
    cut = start is not None
    if cut:
        found.append((start / 100, (last_loud - start + 1) / 100))
    return found, cut


def describe(found):
    return ", ".join(f"{start:.2f} s ({length:.2f} s long)" for start, length in found) or "nothing"


def check(raw):
    """None if the recording holds ten short warning beeps one second apart
    and then, a second after the last, the longer sound of the time-out;
    otherwise what is wrong, with what was heard."""
    found, cut = sounds(raw)
    heard = f"heard {len(found)} sounds starting at {describe(found)}"
    if cut:
        return f"the recording ended while a sound still played; {heard}"
    if len(found) != WARNINGS + 1:
        return f"expected {WARNINGS} warning beeps and the time-out's sound; {heard}"
    for n, (start, length) in enumerate(found[:WARNINGS]):
        if length >= WARNING_LONGEST:
            return f"warning beep {n + 1} lasts {length:.2f} s, not under {WARNING_LONGEST} s; {heard}"
    for n in range(WARNINGS):
        gap = found[n + 1][0] - found[n][0]
        if abs(gap - GAP) > GAP_TOLERANCE:
            what = "the time-out's sound" if n + 1 == WARNINGS else f"warning beep {n + 2}"
            return f"{what} starts {gap:.2f} s after the beep before it, not {GAP} s; {heard}"
    length = found[-1][1]
    if length <= TIME_OUT_SHORTEST:
        return f"the time-out's sound lasts {length:.2f} s, not over {TIME_OUT_SHORTEST} s; {heard}"
    return None


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as recording:
        raw = recording.read()
    found, cut = sounds(raw)
    print(describe(found) + (" (cut off by the end)" if cut else ""))
    print(check(raw) or "as expected")
