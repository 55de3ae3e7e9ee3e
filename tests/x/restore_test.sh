#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Restored from maximized, the window still holds the whole top bar and
# board: large enough for the last answer cell, which is drawn exactly as the
# first. On a screen smaller than the board the window fits the screen (it
# scrolls instead, test_exam_window shows how).
# Usage: restore_test.sh PROGRAM large|small
set -u
program=$1
screen_case=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
case $screen_case in
    large) x_screen=1280x1024 ;;
    small) x_screen=640x480 ;;
    *) echo "unknown case $screen_case" >&2; exit 2 ;;
esac
. "$(dirname "$0")/session.sh"
. "$(dirname "$0")/../program_copy.sh"

directory=$x_dir/program
program_copy "$program" "$directory" || x_fail "could not copy the program"
cp "$source_dir/data/data.txt" "$directory/data.txt"
"$directory/kestrand" 2>"$x_dir/stderr" &
pid=$!
x_pids+=("$pid")
x_wait_window Kestrand
window=$(xdotool search --onlyvisible --name '^Kestrand$' | head -n1)

# size WINDOW: its width and height, e.g. "798 601".
size() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH/ {w=$2} /^HEIGHT/ {h=$2} END {print w, h}'
}

read -r max_width max_height < <(size "$window")
wmctrl -r Kestrand -b remove,maximized_vert,maximized_horz || x_fail "wmctrl could not restore the window"
# The window manager takes its time: wait until the window is no longer
# maximized, as it says on the window.
for _ in $(seq 100); do
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED || break
    sleep 0.05
done
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED && x_fail "the window is still maximized"
sleep 0.5  # the new size and its repaint
read -r width height < <(size "$window")

screen_width=${x_screen%x*}
screen_height=${x_screen#*x}
case $screen_case in
large)
    [ "$width" -ge 798 ] && [ "$height" -ge 601 ] \
        || x_fail "restored, the window is ${width}x$height: too small for the 798x601 board and print button"
    # Answer cells are 30x32 at x 0 and 768, y 80 and 520 in the window.
    import -window "$window" "$x_dir/window.png" || x_fail "could not take a picture of the window"
    convert "$x_dir/window.png" -crop 30x32+0+80 +repage "$x_dir/first.png"
    convert "$x_dir/window.png" -crop 30x32+768+520 +repage "$x_dir/last.png"
    convert "$x_dir/window.png" -crop 30x20+0+114 +repage "$x_dir/outside.png"  # between two rows
    differing=$(compare -metric AE "$x_dir/first.png" "$x_dir/last.png" null: 2>&1)
    [ "$differing" = 0 ] || x_fail "the last cell is not drawn as the first ($differing pixels differ)"
    differing=$(compare -metric AE "$x_dir/first.png" "$x_dir/outside.png" null: 2>&1)
    [ "$differing" != 0 ] || x_fail "the cell is indistinguishable from the window's background"
    ;;
small)
    # The window itself; its frame is the window manager's to keep on the
    # screen (openbox does not always: the frame it draws for a restored
    # window may reach past the screen's edge by its borders).
    [ "$width" -le "$screen_width" ] && [ "$height" -le "$screen_height" ] \
        || x_fail "restored on a ${x_screen} screen, the window is ${width}x$height: larger than the screen"
    ;;
esac
x_close_expect "$pid" 0
echo "passed: restored to ${width}x$height on a $x_screen screen (maximized ${max_width}x$max_height)"
