#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up and peak memory (startup_probe): the exam window against the bare
# window, and the typing tutors a user might pick instead, KTouch and Klavaro
# (installed by scripts/setup --bench), against the same bare window, all
# taking turns in one run of the probe. A tutor that is not installed, or
# whose home cannot be made ready, is said in one line and left out. Under an
# X server with a window manager, as bench/run starts one.
# Usage: bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1
runs=${2:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run_once HOME PROGRAM [FILE]: starts PROGRAM with the home HOME, as
# startup_probe gives it one, waits for its window (and for FILE in HOME to be
# there), and closes the window as the window manager would.
run_once() {
    local home=$1 program=$2 file=${3:-} pid windows=""
    mkdir -p "$home"
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
        XDG_STATE_HOME=$home/.local/state "$program" >"$home.log" 2>&1 &
    pid=$!
    for _ in $(seq 200); do
        windows=$(wmctrl -lp | awk -v pid="$pid" '$3 == pid { print $1 }')
        [ -n "$windows" ] && { [ -z "$file" ] || [ -e "$home/$file" ]; } && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    for window in $windows; do
        wmctrl -i -c "$window"
    done
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" && [ -n "$windows" ]
}

# KTouch shows a welcome over its home screen, asking for a name and a level of
# experience, until its profile database has a profile: its first start makes
# the database, and one profile is put in it as the welcome puts it for a name
# and "no or only very little experience" (skill level 1). Its next start, the
# probe's unmeasured one, remembers that profile as the last used.
prepare_ktouch() {
    local db=.local/share/ktouch/profiles.db
    run_once "$1" /usr/bin/ktouch "$db" || return 1
    python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT INTO profiles (name, skill_level) VALUES (?, 1)", ("Bench",))
db.commit()' "$1/$db"
}

# Klavaro shows its main menu at its first start as at any other: its home
# starts empty.
prepare_klavaro() { mkdir -p "$1"; }

peers=()
for peer in KTouch:ktouch Klavaro:klavaro; do
    name=${peer%%:*} program=${peer#*:}
    if [ ! -x "/usr/bin/$program" ]; then
        echo "bench/startup.sh: $name is not installed (scripts/setup --bench); left out" >&2
    elif ! "prepare_$program" "$work/$program" >/dev/null 2>&1; then
        echo "bench/startup.sh: $name did not start to make its home ready; left out" >&2
    else
        peers+=(--peer "$name" "$work/$program" "/usr/bin/$program")
    fi
done
"$build/bench/startup_probe" "$runs" "$build/bench/bare_window" "$build/app/kestrand" "${peers[@]}"
