#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# One real-time exam typed into the real program through a real input method:
# a private X server with a window manager, a private session bus, the
# accessibility bus and IBus (table:cangjie5, then chewing) or Fcitx 5
# (chewing). driver.py types with xdotool and reads the board back through
# the accessibility interface and a screenshot, and the exam's row from the
# results file; in the Fcitx 5 run another program's copied text is
# committed through Fcitx 5's clipboard add-on, and refused. The IBus run has
# a sound server and the driver records the countdown's beeps from it; the
# Fcitx 5 run has none, and the program must say so once and go on.
#
# Usage: e2e.sh ibus|fcitx5 PROGRAM
# A run whose input-method daemon died is reported as such and tried once
# more; any other failure fails at once.
set -u
here=$(cd "$(dirname "$0")" && pwd)
framework=$1
program=$2

attempt() (
    . "$here/../x/session.sh"
    . "$here/im_session.sh"
    . "$here/sound_session.sh"
    . "$here/../program_copy.sh"

    # The program and the driver's passage, whose every stretch is known.
    program_copy "$program" "$x_dir/app" || x_fail "could not copy the program"
    (set -o pipefail; /usr/bin/python3 "$here/driver.py" --passage | iconv -f UTF-8 -t CP950 >"$x_dir/app/data.txt") \
        || x_fail "could not write the passage"

    im_start "$framework" table:cangjie5
    recording=
    if [ "$framework" = ibus ]; then
        sound_start
        recording=$x_dir/sound.raw
    fi
    im_start_program "$x_dir/app/kestrand" --results "$x_dir/results.csv"

    E2E_PROGRAM_PID=$im_program_pid E2E_IM_PID=$im_pid E2E_RESULTS=$x_dir/results.csv E2E_RECORDING=$recording \
        PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/driver.py" "$framework"
    status=$?
    if [ "$status" -eq 0 ]; then
        if [ -n "$recording" ]; then
            ! grep "^kestrand: cannot play" "$x_dir/program.log" >&2 \
                || { echo "FAIL: the program could not play through the sound server" >&2; status=1; }
        else
            (x_expect_silent_note "$x_dir/program.log") || status=1
        fi
    fi
    if [ "$status" -eq 4 ]; then
        wait "$im_program_pid"
        code=$?
        if [ "$code" -gt 128 ]; then
            echo "FAIL: the program was killed by signal $((code - 128)) ($(kill -l $((code - 128))))" >&2
        else
            echo "FAIL: the program exited with status $code" >&2
        fi
        status=1
    fi
    if [ "$status" -ne 0 ]; then
        parts="program im"
        [ -n "$recording" ] && parts="$parts pulse"
        for part in $parts; do
            echo "--- $part.log" >&2
            im_log "$part" >&2
        done
    fi
    exit "$status"
)

attempt
status=$?
if [ "$status" -eq 3 ]; then
    echo "RETRY: the input method's daemon died; trying the whole run once more" >&2
    attempt
    status=$?
    [ "$status" -eq 3 ] && echo "FAIL: the input method's daemon died twice" >&2
fi
exit "$status"
