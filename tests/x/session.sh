# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced: starts a private X server (Xvfb) with the openbox window manager,
# exports DISPLAY, and ends both, by PID, when the sourcing script exits.
# Set x_screen=WIDTHxHEIGHT before sourcing for another screen size.

x_pids=()
x_dir=$(mktemp -d)

x_cleanup() {
    local i
    for ((i = ${#x_pids[@]} - 1; i >= 0; i--)); do
        kill "${x_pids[i]}" 2>/dev/null || true
        wait "${x_pids[i]}" 2>/dev/null || true
    done
    rm -rf "$x_dir"
}
trap x_cleanup EXIT

x_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Xvfb picks a free display itself and writes its number to fd 5. It is
# not reset when its last client leaves: a client connecting just then (the
# window manager after a probe, xdotool after the program) would be refused.
Xvfb -displayfd 5 -screen 0 "${x_screen:-1280x1024}x24" -nolisten tcp -noreset 5>"$x_dir/display" \
    2>"$x_dir/xvfb.log" &
x_pids+=($!)
for _ in $(seq 100); do
    [ -s "$x_dir/display" ] && break
    sleep 0.05
done
[ -s "$x_dir/display" ] || x_fail "Xvfb did not start: $(cat "$x_dir/xvfb.log")"
export DISPLAY=":$(head -n1 "$x_dir/display")"
# The display answers a client before anything else is started on it.
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
done
xdotool getdisplaygeometry >/dev/null 2>&1 \
    || x_fail "Xvfb on $DISPLAY answers no client: $(cat "$x_dir/xvfb.log")"

export HOME="$x_dir/home" XDG_CONFIG_HOME="$x_dir/home/.config" XDG_RUNTIME_DIR="$x_dir/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# No sound server unless a test starts one: none from the login session, and
# none started on demand (as PulseAudio's client does for users other than
# root).
unset PULSE_SERVER
mkdir -p "$XDG_CONFIG_HOME/pulse" && echo "autospawn = no" >"$XDG_CONFIG_HOME/pulse/client.conf"

# A window manager that could not open the display under a loaded machine
# is started again, up to three times.
x_openbox() {
    local attempt
    for attempt in 1 2 3; do
        openbox --sm-disable >>"$x_dir/openbox.log" 2>&1 &
        x_pids+=($!)
        for _ in $(seq 100); do
            wmctrl -m >/dev/null 2>&1 && return 0
            kill -0 "${x_pids[-1]}" 2>/dev/null || break
            sleep 0.05
        done
    done
    x_fail "openbox did not start on $DISPLAY: $(cat "$x_dir/openbox.log"); Xvfb: $(cat "$x_dir/xvfb.log")"
}
x_openbox

# x_wait_window TITLE: waits until a window with exactly that title is mapped.
x_wait_window() {
    timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null \
        || x_fail "no window titled '$1' appeared"
}

# x_wait_end PID WHAT: waits up to 5 s for process PID to end, failing with
# "WHAT: the program still runs ..." otherwise; its exit status is then in
# x_status.
x_wait_end() {
    local pid=$1
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && x_fail "$2: the program still runs 5 s after the close"
    wait "$pid"
    x_status=$?
}

# x_close_expect PID STATUS: asks the window titled Kestrand to close, as its
# close button would, and fails unless process PID then ends within 5 s with
# exit status STATUS.
x_close_expect() {
    wmctrl -c Kestrand || x_fail "wmctrl could not ask the window to close"
    x_wait_end "$1" "closed"
    [ "$x_status" -eq "$2" ] || x_fail "exit status $x_status, expected $2"
}

# x_expect_silent_note LOG: fails unless LOG, the program's standard error,
# says exactly once that the countdown's beeps cannot be played, as it must
# with no sound server. Not checked where a sound card could play them
# without one.
x_expect_silent_note() {
    local lines
    if grep -q '^ *[0-9]' /proc/asound/cards 2>/dev/null; then
        echo "note: a sound card is present; not checked that the beeps could not be played" >&2
        return
    fi
    lines=$(grep -c "^kestrand: cannot play the countdown's beeps" "$1")
    [ "$lines" -eq 1 ] || {
        cat "$1" >&2
        x_fail "with no sound server the program said $lines times that it cannot play the beeps, expected once"
    }
}
