#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program's practice under X, read through the accessibility
# interface as a screen reader reads it (app/window_text.py):
#   history: the menu's 「Kestrand 練習」 run as a desktop runs it; two runs,
#            each closed mid-way in a program of its own, both kept in the
#            candidate's history across the restart, and --progress opens on
#            them; --results elsewhere leaves the history alone.
#   review:  one real-time practice typed with wrong, blank and two-character
#            cells; after the time-out the review lists each missed
#            character once with what was typed and its codes, and the run
#            is in the history. Waits out a whole exam: label slow.
# Usage: practice_test.sh PROGRAM DESKTOP_FILE CASE
set -u
program=$1
desktop_file=$2
case=$3
here=$(cd "$(dirname "$0")" && pwd)
x_screen=1366x768
. "$here/session.sh"
. "$here/../e2e/im_session.sh"
im_start_bus
im_start_a11y
export XDG_STATE_HOME=$x_dir/state XDG_DATA_HOME=$x_dir/data
history=$XDG_DATA_HOME/kestrand/practice.csv

# The action's Exec line, its program named by the path under test.
exec_line=$(awk '/^\[Desktop Action practice\]/ {in_action = 1; next} /^\[/ {in_action = 0}
    in_action && /^Exec=/ {sub(/^Exec=/, ""); print}' "$desktop_file")
[ "$exec_line" = "kestrand --practice" ] || x_fail "the practice action runs '$exec_line'"
read -r -a command <<<"$exec_line"
command[0]=$program

start() {
    "$@" 2>>"$x_dir/program.log" &
    pid=$!
    x_pids+=("$pid")
}

# rows FILE STATUS...: fails unless FILE holds one row of each STATUS, in order.
rows() {
    /usr/bin/python3 - "$@" <<'PYTHON' || x_fail "$1 does not hold rows ${*:2}: $(cat "$1" 2>&1)"
import csv, sys
path, statuses = sys.argv[1], sys.argv[2:]
rows = list(csv.reader(open(path, encoding="utf-8-sig", newline="")))
sys.exit(0 if [row[rows[0].index("狀態")] for row in rows[1:]] == statuses
         and all(len(row[rows[0].index("作答")].split("|")) == 150 for row in rows[1:]) else 1)
PYTHON
}

case $case in
history)
    [ -e "$history" ] && x_fail "a history before any run"
    for run in 1 2; do
        start "${command[@]}"
        x_wait_window "Kestrand 練習"
        sleep 0.5
        xdotool key Return
        /usr/bin/python3 "$here/../app/window_text.py" prompts "$pid" >/dev/null || x_fail "run $run: no prompts"
        xdotool type --delay 80 'ab'
        wmctrl -c 'Kestrand 練習' || x_fail "wmctrl could not close the window"
        x_wait_end "$pid" "run $run closed"
        [ "$x_status" -eq 0 ] || x_fail "run $run: exit status $x_status"
        if [ "$run" -eq 1 ]; then rows "$history" 中止; else rows "$history" 中止 中止; fi
    done
    start "$program" --progress
    x_wait_window "Kestrand 練習進度 — $history"
    figures=$(/usr/bin/python3 "$here/../app/window_text.py" figures "$pid") || x_fail "no figures in --progress"
    case $figures in
    "練習 2 次，完成 0 次；最佳速度：沒有完成的練習"*) ;;
    *) x_fail "--progress says: $figures" ;;
    esac
    [ -n "${KESTRAND_SCREENSHOT_DIR:-}" ] && import -window root "$KESTRAND_SCREENSHOT_DIR/progress.png"
    wmctrl -c "Kestrand 練習進度 — $history" || x_fail "wmctrl could not close the progress window"
    x_wait_end "$pid" "--progress closed"
    [ "$x_status" -eq 0 ] || x_fail "--progress: exit status $x_status"
    # Another place named: the history is left as it was.
    before=$(sha256sum <"$history")
    start "$program" --practice --results "$x_dir/elsewhere.csv"
    x_wait_window "Kestrand 練習"
    sleep 0.5
    xdotool key Return
    /usr/bin/python3 "$here/../app/window_text.py" prompts "$pid" >/dev/null || x_fail "elsewhere: no prompts"
    wmctrl -c 'Kestrand 練習' || x_fail "wmctrl could not close the window"
    x_wait_end "$pid" "elsewhere closed"
    rows "$x_dir/elsewhere.csv" 中止
    [ "$(sha256sum <"$history")" = "$before" ] || x_fail "--results elsewhere changed the history"
    ;;
review)
    # 150 characters: 難 中 字 文, then 字.
    passage="$x_dir/passage.txt"
    printf '難中字文%s\r\n' "$(printf '字%.0s' $(seq 146))" | iconv -f UTF-8 -t CP950 >"$passage" \
        || x_fail "could not write the passage"
    start "$program" --practice "$passage"
    x_wait_window "Kestrand 練習"
    sleep 0.5
    xdotool key Return
    /usr/bin/python3 "$here/../app/window_text.py" prompts "$pid" >/dev/null || x_fail "no prompts"
    # Cell 0 "ab" (two characters, the first wrong), 1 blank, 2 "字字" (two,
    # the first right: right), 3 "c" (wrong), 4 to 9 right, the rest blank.
    xdotool type --delay 80 'a'
    xdotool key Left
    xdotool type --delay 80 'b'
    xdotool key space
    xdotool type --delay 80 '字'
    xdotool key Left
    xdotool type --delay 80 '字c字字字字字字'
    [ -n "${KESTRAND_SCREENSHOT_DIR:-}" ] && import -window root "$KESTRAND_SCREENSHOT_DIR/practice-running.png"
    review=$(timeout 150 bash -c 'until out=$(/usr/bin/python3 "$0" review "$1" 2>/dev/null); do :; done; \
        printf "%s" "$out"' "$here/../app/window_text.py" "$pid") || x_fail "no review after the time-out"
    expected="難，錯 1 次，打成 「ab」，倉頡 廿人人土 TOOG，速成 廿土 TG，注音 ㄋㄢˊ
中，錯 1 次，打成 空白，倉頡 中 L，速成 中 L，注音 ㄓㄨㄥ
文，錯 1 次，打成 「c」，倉頡 卜大 YK，速成 卜大 YK，注音 ㄨㄣˊ
字，錯 140 次，打成 空白 140 次，倉頡 十弓木 JND，速成 十木 JD，注音 ㄗˋ"
    [ "$review" = "$expected" ] || x_fail "the review reads:
$review
expected:
$expected"
    [ -n "${KESTRAND_SCREENSHOT_DIR:-}" ] && import -window root "$KESTRAND_SCREENSHOT_DIR/practice-review.png"
    rows "$history" 完成
    wmctrl -c 'Kestrand 練習' || x_fail "wmctrl could not close the window"
    x_wait_end "$pid" "closed after the review"
    [ "$x_status" -eq 0 ] || x_fail "exit status $x_status"
    ;;
*)
    x_fail "no case $case"
    ;;
esac
exit 0
