#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Text nobody typed, brought in as a candidate could, on the real program
# mid-exam (e2e/untyped_driver.py): with Fcitx 5, clips of 10 and 25
# characters from its clipboard add-on and a Quick Phrase, each refused; then,
# with Fcitx 5 or with no input method at all, the rest of the prompts typed
# by xdotool type at full speed, entered but noted. The 中止 row of the exam,
# closed mid-way, says each.
# Usage: untyped_test.sh fcitx5|none PROGRAM
set -u
framework=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x/session.sh"
. "$here/im_session.sh"
. "$here/../program_copy.sh"

program_copy "$program" "$x_dir/app" || x_fail "could not copy the program"
(set -o pipefail; /usr/bin/python3 "$here/driver.py" --passage | iconv -f UTF-8 -t CP950 >"$x_dir/app/data.txt") \
    || x_fail "could not write the passage"

if [ "$framework" = fcitx5 ]; then
    # Quick Phrase reads its phrases when Fcitx 5 starts.
    mkdir -p "$HOME/.local/share/fcitx5/data"
    echo "k $(/usr/bin/python3 "$here/driver.py" --passage | head -c 75)" >"$HOME/.local/share/fcitx5/data/QuickPhrase.mb"
    im_start fcitx5
    im_start_program "$x_dir/app/kestrand" --results "$x_dir/results.csv"
else
    im_framework=none
    im_start_bus
    im_start_a11y
    export QT_IM_MODULE=
    "$x_dir/app/kestrand" --results "$x_dir/results.csv" >"$x_dir/program.log" 2>&1 &
    im_program_pid=$!
    x_pids+=("$im_program_pid")
    x_wait_window Kestrand
    sleep 0.5  # let the first paint land before the first key
    im_pid=
fi

E2E_PROGRAM_PID=$im_program_pid E2E_IM_PID=$im_pid E2E_RESULTS=$x_dir/results.csv \
    PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/untyped_driver.py" "$framework" \
    || { echo "--- program.log" >&2; im_log program >&2; [ -n "$im_pid" ] && { echo "--- im.log" >&2; im_log im >&2; }
         exit 1; }
x_wait_end "$im_program_pid" "closed mid-exam"
[ "$x_status" -eq 0 ] || { im_log program >&2; x_fail "exit status $x_status, expected 0"; }
