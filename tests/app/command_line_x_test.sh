#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary under an X server, read from outside through the window
# manager and the accessibility interface (window_text.py):
# - kestrand --candidate NAME --seat SEAT --results FILE PASSAGE, the passage
#   in a folder and a file whose names hold spaces and Chinese, given by a
#   relative path, and no data.txt beside the program: the title is
#   "Kestrand — NAME", the first exam deals 150 characters of that passage,
#   and closing the window mid-exam leaves one 中止 row in FILE naming NAME,
#   SEAT and the version; without --seat, the row names the host;
# - a record an earlier run kept in the spool ($XDG_STATE_HOME/kestrand) for
#   FILE is appended to FILE at the start, once, and leaves the spool; one
#   kept for another file is left there, said in a line and a box;
# - a PASSAGE that cannot be used, given by a relative path, then by an
#   absolute one: the fatal report at the exam start names that file, by its
#   absolute path, and its button, Qt's own, says 確定 under LANG=C.UTF-8;
# - the menu entry's command, no arguments, with a system configuration file
#   naming the passage and locking the results file: the exam is dealt from
#   that passage and its row lands in that file, not in the user's file's;
# - --sign-in: an empty name refused, the dialog kept; the name typed goes
#   into the title and the row; cancelled, the program ends with status 0
#   and no row; --check-input: Latin letters and Enter leave the check open,
#   Escape ends the program with status 0.
# Usage: command_line_x_test.sh PROGRAM VERSION
set -u
program=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x/session.sh"
. "$here/../e2e/im_session.sh"
. "$here/../program_copy.sh"
im_start_bus
im_start_a11y
# The spool of records not written, kept out of the home folder.
export XDG_STATE_HOME=$x_dir/state

# A program directory with no passage: an exam dealt from data.txt would
# raise the fatal report instead.
program_copy "$program" "$x_dir/program" || x_fail "could not copy the program"
program=$x_dir/program/kestrand

# Every stretch of 150 tells where it came from: four-digit groups, each
# followed by 字.
mkdir -p "$x_dir/cwd/考試 題目"
cd "$x_dir/cwd" || x_fail "no working directory"
passage=$(for i in $(seq 0 199); do printf '%04d字' "$i"; done)
printf '%s\r\n' "$passage" | iconv -f UTF-8 -t CP950 >"考試 題目/第 1 篇.txt" || x_fail "could not write the passage"
: >"$x_dir/cwd/考試 題目/空的 題目.txt"

# start ARGUMENTS...: starts the program; its PID in $pid.
start() {
    "$program" "$@" 2>>"$x_dir/program.log" &
    pid=$!
    x_pids+=("$pid")
}

# expect_abandoned_row FILE NAME SEAT: FILE holds one row, of an exam closed
# mid-exam by NAME at SEAT, under this version.
expect_abandoned_row() {
    /usr/bin/python3 - "$@" "$version" <<'PYTHON' || x_fail "$1: not one 中止 row of $2 at $3"
import csv, re, sys
path, name, seat, version = sys.argv[1:]
rows = list(csv.reader(open(path, encoding="utf-8-sig", newline="")))
fields = dict(zip(rows[0], rows[1])) if len(rows) == 2 else {}
sys.exit(0 if fields.get("狀態") == "中止" and fields["評定"] == "" and fields["考生"] == name
         and fields["座位"] == seat and fields["版本"] == version
         and re.fullmatch(r"[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}", fields["考試編號"])
         and len(fields["作答"].split("|")) == 150 else 1)
PYTHON
}

start --candidate 王小明 --seat "A-12 號" --results "$x_dir/成績, 一.csv" "考試 題目/第 1 篇.txt"
x_wait_window "Kestrand — 王小明"
# Once, as the window manager lists it.
titles=$(wmctrl -l | grep -c ' Kestrand — 王小明$')
[ "$titles" -eq 1 ] || x_fail "$titles windows titled 'Kestrand — 王小明' in: $(wmctrl -l)"
sleep 0.5  # let the first paint land before the first key
xdotool key Return
read_out=$(/usr/bin/python3 "$here/window_text.py" prompts "$pid") || x_fail "no prompts were dealt"
shown_title=$(head -n1 <<<"$read_out")
prompts=$(tail -n1 <<<"$read_out")
[ "$shown_title" = "Kestrand — 王小明" ] || x_fail "the window is titled '$shown_title'"
[[ $passage == *"$prompts"* ]] || x_fail "the prompts are not a stretch of the passage given: $prompts"
x_close_expect "$pid" 0
expect_abandoned_row "$x_dir/成績, 一.csv" 王小明 "A-12 號"

start --results "$x_dir/成績 二.csv" "考試 題目/第 1 篇.txt"
x_wait_window Kestrand
sleep 0.5
xdotool key Return
sleep 0.5
x_close_expect "$pid" 0
expect_abandoned_row "$x_dir/成績 二.csv" "" "$(hostname)"

# A record kept by an earlier run for a third file (the first file's row,
# under its exam's id): delivered at the start, before any exam.
mkdir -p "$XDG_STATE_HOME/kestrand"
third="$x_dir/成績 三.csv"
kept_id=$(/usr/bin/python3 - "$x_dir/成績, 一.csv" "$third" "$XDG_STATE_HOME/kestrand" <<'PYTHON'
import sys
source, destination, spool = sys.argv[1:]
row = open(source, "rb").read().split(b"\r\n")[1] + b"\r\n"
exam_id = row[-38:-2].decode()
with open(f"{spool}/{exam_id}.record", "wb") as kept:
    kept.write(destination.encode() + b"\n" + row)
print(exam_id)
PYTHON
) || x_fail "could not keep a record in the spool"
start --results "$third" "考試 題目/第 1 篇.txt"
x_wait_window Kestrand
for _ in $(seq 50); do [ -e "$XDG_STATE_HOME/kestrand/$kept_id.record" ] || break; sleep 0.1; done
[ ! -e "$XDG_STATE_HOME/kestrand/$kept_id.record" ] || x_fail "the kept record is still in the spool"
x_close_expect "$pid" 0
delivered=$(grep -c -- ",$kept_id"$'\r'"\$" "$third")
[ "$delivered" -eq 1 ] || x_fail "the kept record is in $third $delivered times"
[ "$(wc -l <"$third")" -eq 2 ] || x_fail "$third holds more than its header and the kept record"

# A record kept for a fourth file, which this run does not write to: left in
# the spool, and said at the start, in a line and in a box naming the file
# and how to deliver it; the box acknowledged, the window closes as ever.
fourth="$x_dir/成績 四.csv"
printf '%s\n' "$fourth" | cat - <(tail -n1 "$third") >"$XDG_STATE_HOME/kestrand/$kept_id.record"
: >"$x_dir/program.log"
start --results "$third" "考試 題目/第 1 篇.txt"
x_wait_window Kestrand
box_text=$(/usr/bin/python3 "$here/window_text.py" report "$pid") || x_fail "no box said that a record waits elsewhere"
grep -qF "有 1 筆成績還沒有寫進 $fourth" <<<"$box_text" && grep -qF -- "--results $fourth" <<<"$box_text" \
    || x_fail "the box does not say the record waits for $fourth: $box_text"
grep -qx '\[確定\]' <<<"$box_text" || x_fail "the box's button is not 確定: $box_text"
[ "$(grep -c "有 1 筆成績還沒有寫進 $fourth" "$x_dir/program.log")" -eq 1 ] \
    || x_fail "standard error does not say once that the record waits for $fourth: $(cat "$x_dir/program.log")"
# The box is the smaller of the two windows titled Kestrand.
box=$(for id in $(xdotool search --onlyvisible --name '^Kestrand$'); do
          eval "$(xdotool getwindowgeometry --shell "$id")"
          echo "$((WIDTH * HEIGHT)) $id"
      done | sort -n | head -n1 | cut -d' ' -f2)
xdotool windowactivate --sync "$box" key Return
for _ in $(seq 50); do [ "$(xdotool search --onlyvisible --name '^Kestrand$' | wc -l)" -eq 1 ] && break; sleep 0.1; done
x_close_expect "$pid" 0
[ -e "$XDG_STATE_HOME/kestrand/$kept_id.record" ] || x_fail "the record kept for $fourth left the spool"
[ "$(wc -l <"$third")" -eq 2 ] || x_fail "the record kept for $fourth went into $third"
[ ! -e "$fourth" ] || x_fail "$fourth was made by a run that does not write to it"
rm "$XDG_STATE_HOME/kestrand/$kept_id.record"

# The menu entry, no arguments at all, on a lab machine: the system's file
# names the passage and locks the results file, and the user's file cannot
# move the records elsewhere.
exec_line=$(awk '/^\[/ {main = $0 == "[Desktop Entry]"} main && /^Exec=/' "$here/../../desktop/kestrand.desktop")
[ "$exec_line" = "Exec=kestrand" ] || x_fail "the menu entry runs '$exec_line', not the program alone"
mkdir -p "$x_dir/etc-xdg/kestrand" "$XDG_CONFIG_HOME/kestrand"
printf 'passage="%s"\nresults="%s"\n[locked]\nresults=true\n' "$x_dir/cwd/考試 題目/第 1 篇.txt" \
    "$x_dir/機房, 設定.csv" >"$x_dir/etc-xdg/kestrand/kestrand.conf"
printf 'results="%s"\nseat=B-03\n' "$x_dir/自己的.csv" >"$XDG_CONFIG_HOME/kestrand/kestrand.conf"
XDG_CONFIG_DIRS=$x_dir/etc-xdg start
x_wait_window Kestrand
sleep 0.5
xdotool key Return
read_out=$(/usr/bin/python3 "$here/window_text.py" prompts "$pid") || x_fail "configured: no prompts were dealt"
prompts=$(tail -n1 <<<"$read_out")
[[ $passage == *"$prompts"* ]] || x_fail "configured: the prompts are not a stretch of the configured passage: $prompts"
x_close_expect "$pid" 0
expect_abandoned_row "$x_dir/機房, 設定.csv" "" B-03
[ -e "$x_dir/自己的.csv" ] && x_fail "the user's results file was made under a locked key"
rm "$x_dir/etc-xdg/kestrand/kestrand.conf" "$XDG_CONFIG_HOME/kestrand/kestrand.conf"

# The sign-in, from the keyboard alone.
signed="$x_dir/簽到.csv"
start --sign-in --seat A-12 --results "$signed" "考試 題目/第 1 篇.txt"
x_wait_window "Kestrand — 應試者簽到"
sleep 0.5
xdotool key Return  # no name: refused, and the next keys still go to the dialog
sleep 0.5
xdotool type S0042
xdotool key Return
x_wait_window "Kestrand — S0042"
sleep 0.5
xdotool key Return
sleep 0.5
x_close_expect "$pid" 0
expect_abandoned_row "$signed" S0042 A-12

cancelled="$x_dir/取消.csv"
start --sign-in --results "$cancelled" "考試 題目/第 1 篇.txt"
x_wait_window "Kestrand — 應試者簽到"
sleep 0.5
xdotool key Escape
x_wait_end "$pid" "sign-in cancelled"
[ "$x_status" -eq 0 ] || x_fail "sign-in cancelled: exit status $x_status, expected 0"
[ ! -e "$cancelled" ] || [ "$(wc -l <"$cancelled")" -le 1 ] || x_fail "sign-in cancelled, yet $cancelled holds a row"

start --check-input "考試 題目/第 1 篇.txt"
x_wait_window "Kestrand — 檢查輸入法"
sleep 0.5
xdotool type zw
xdotool key Return
sleep 0.5
kill -0 "$pid" 2>/dev/null || x_fail "the input check ended on Latin letters and Enter"
xdotool search --onlyvisible --name "^Kestrand — 檢查輸入法\$" >/dev/null || x_fail "the input check closed without 中文"
xdotool key Escape
x_wait_end "$pid" "input check cancelled"
[ "$x_status" -eq 0 ] || x_fail "input check cancelled: exit status $x_status, expected 0"

# expect_report PASSAGE NAMED: the exam start reports, naming NAMED.
expect_report() {
    LC_ALL=C.UTF-8 start "$1"
    x_wait_window Kestrand
    sleep 0.5
    xdotool key Return
    local report
    report=$(/usr/bin/python3 "$here/window_text.py" report "$pid") || x_fail "$1: no fatal report appeared"
    grep -qF -- "$2" <<<"$report" || x_fail "$1: the report does not name $2: $report"
    # Qt's own button in the program's language, whatever the locale.
    grep -qx '\[確定\]' <<<"$report" || x_fail "$1: the report's button is not 確定: $report"
    kill "$pid"
    wait "$pid"  # its windows gone before the next program's
}
expect_report "考試 題目/沒有的 題目.txt" "$x_dir/cwd/考試 題目/沒有的 題目.txt"
expect_report "$x_dir/cwd/考試 題目/空的 題目.txt" "$x_dir/cwd/考試 題目/空的 題目.txt"

echo "passed: the candidate in the title, the exam dealt from PASSAGE, a 中止 row of each exam closed, a kept record" \
    "delivered at the start, reports naming PASSAGE, the menu entry on a configured lab machine, the sign-in and the" \
    "input check"
