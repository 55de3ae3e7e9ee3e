#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on Wayland, started as a sway session starts it:
# QT_IM_MODULE unset, no X server at all. Qt 6.4 speaks no text-input v3, so
# only the program's own choice of Qt's Fcitx or IBus input context lets the
# input method reach the cells. Fcitx 5 (Chewing) is named by XMODIFIERS;
# IBus (table:cangjie5) runs with no XMODIFIERS and is found on the session
# bus. A headless sway, a private session bus, the accessibility bus and the
# input method; wtype types, wl-copy holds Fcitx 5's clip, wayland_driver.py
# reads the board through the accessibility interface, closes the window and
# reads the 中止 row's 備註.
#
# Usage: wayland_test.sh fcitx5|ibus PROGRAM
# sway refuses to run as root: as root the run goes to the unprivileged
# system user $wayland_user (kestrand-wayland), which the test fixture
# system_users makes (tests/system_users.sh).
set -u
here=$(cd "$(dirname "$0")" && pwd)
framework=$1
program=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ "${3:-}" != --inside ]; then
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    . "$here/../program_copy.sh"
    program_copy "$program" "$dir/app" || fail "could not copy the program"
    # Every prompt is 中, so the first cell wants 中 wherever the deal starts.
    (set -o pipefail; printf '中%.0s' $(seq 300) | iconv -f UTF-8 -t CP950 >"$dir/app/data.txt") \
        || fail "could not write the passage"
    cp -r "$0" "$here/wayland_driver.py" "$here/../e2e/driver.py" "$here/../e2e/beeps.py" \
        "$here/../e2e/atspi_events.py" "$here/../e2e/session-bus.conf" "$here/../e2e/fcitx5" "$dir/"
    chmod -R a+rX "$dir"
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        . "$here/../system_users.sh"
        user=$wayland_user
        system_user_ready "$user" || fail "no user to run sway as"
        chown -R "$user:" "$dir"
        as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups --)
    fi
    "${as_user[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
        bash "$dir/$(basename "$0")" "$framework" "$dir/app/kestrand" --inside "$dir"
    exit $?
fi

# Inside: the unprivileged user, an empty environment.
dir=$4
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
}
trap cleanup EXIT
logs() {
    local part
    for part in sway im program; do
        echo "--- $part.log" >&2
        tail -n 20 "$dir/$part.log" >&2
    done
}

export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_RUNTIME_DIR="$dir/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export GSETTINGS_BACKEND=memory

dbus-daemon --config-file="$dir/session-bus.conf" --nofork --print-address=6 6>"$dir/bus" 2>"$dir/dbus.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$dir/bus" ] && break
    sleep 0.05
done
[ -s "$dir/bus" ] || fail "the session bus did not start: $(cat "$dir/dbus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/bus")
export DBUS_SESSION_BUS_ADDRESS

# No Xwayland: the program must come up on Wayland or not at all.
cat >"$dir/sway.conf" <<'CONF'
xwayland disable
output HEADLESS-1 resolution 1280x1024
CONF
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$dir/sway.conf" >"$dir/sway.log" 2>&1 &
pids+=($!)
socket=
for _ in $(seq 200); do
    socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-[0-9] 2>/dev/null | head -n1)
    sway_ipc=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n1)
    [ -n "$socket" ] && [ -n "$sway_ipc" ] && swaymsg -s "$sway_ipc" -t get_version >/dev/null 2>&1 && break
    socket=
    sleep 0.05
done
[ -n "$socket" ] || { logs; fail "sway did not start"; }
export WAYLAND_DISPLAY=$socket SWAYSOCK=$sway_ipc

# Each wtype call adds a virtual keyboard and removes it when done; with no
# keyboard left the seat has none and Qt deactivates the window. This one
# stays for the whole run.
wtype -s 3000000 &
pids+=($!)

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$dir/atspi.log" 2>&1 &
pids+=($!)
ok=
for _ in $(seq 100); do
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' \
        >/dev/null 2>&1 && ok=1 && break
    sleep 0.05
done
[ -n "$ok" ] || fail "the accessibility bus did not start: $(cat "$dir/atspi.log")"

case $framework in
fcitx5)
    # Chewing as the default input method, active from the start, as the X runs have it.
    mkdir -p "$XDG_CONFIG_HOME/fcitx5"
    cp "$dir/fcitx5/profile" "$dir/fcitx5/config" "$XDG_CONFIG_HOME/fcitx5/"
    # Its Wayland input-method front end would add a keyboard of its own:
    # left out, so the keys reach the program only as wtype sends them. Its
    # Wayland connection stays, for its clipboard add-on to see the clips.
    fcitx5 --disable=waylandim,kimpanel,notificationitem >"$dir/im.log" 2>&1 &
    im_pid=$!
    pids+=($im_pid)
    for _ in $(seq 100); do
        [ "$(fcitx5-remote -n 2>/dev/null)" = chewing ] && break
        sleep 0.1
    done
    [ "$(fcitx5-remote -n 2>/dev/null)" = chewing ] || { logs; fail "Fcitx 5 did not switch Chewing on"; }
    xmodifiers=(XMODIFIERS=@im=fcitx)
    ;;
ibus)
    ibus-daemon --panel=disable --emoji-extension=disable >"$dir/im.log" 2>&1 &
    im_pid=$!
    pids+=($im_pid)
    # Without a panel, preload-engines switches nothing on: ask until the
    # daemon takes the engine. With no X display the switch reports failure
    # even when it takes: only the engine read back counts.
    for _ in $(seq 100); do
        ibus engine table:cangjie5 >/dev/null 2>&1
        [ "$(ibus engine 2>/dev/null)" = table:cangjie5 ] && break
        sleep 0.1
    done
    [ "$(ibus engine 2>/dev/null)" = table:cangjie5 ] || { logs; fail "IBus did not take table:cangjie5"; }
    xmodifiers=()
    # The driver waits for the program's input context to take over from
    # this one (IBus has one before any client).
    ibus_context=$(gdbus call --address "$(ibus address)" --dest org.freedesktop.IBus \
        --object-path /org/freedesktop/IBus --method org.freedesktop.DBus.Properties.Get \
        org.freedesktop.IBus CurrentInputContext 2>/dev/null)
    ;;
*) fail "unknown input framework '$framework'" ;;
esac

# As a sway session starts a program: Qt picks Wayland from WAYLAND_DISPLAY
# and the session type; QT_IM_MODULE is left to the program.
env -u QT_QPA_PLATFORM -u QT_IM_MODULE -u XMODIFIERS "${xmodifiers[@]}" XDG_SESSION_TYPE=wayland \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" --results "$dir/results.csv" >"$dir/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)

WAYLAND_PROGRAM_PID=$program_pid WAYLAND_IM_PID=$im_pid WAYLAND_RESULTS=$dir/results.csv WAYLAND_IBUS_CONTEXT=${ibus_context:-} PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 "$dir/wayland_driver.py" "$framework"
status=$?
if [ "$status" -eq 0 ]; then
    wait "$program_pid"
    code=$?
    [ "$code" -eq 0 ] || { echo "FAIL: the program exited with status $code after the close" >&2; status=1; }
fi
[ "$status" -eq 0 ] || logs
exit "$status"
