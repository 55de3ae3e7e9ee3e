# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced after tests/x/session.sh: a private session bus, the accessibility
# bus (as a screen reader would have it) and a real Chinese input method for
# programs started on that X server. Every process goes into x_pids, so
# session.sh ends it by PID when the sourcing script exits.
#
#   im_start ibus|fcitx5 [ENGINE]   ENGINE for IBus: table:cangjie5 or chewing
#   im_start_program PROGRAM [ARG...]
#                                   starts PROGRAM with ARGs (sets
#                                   im_program_pid) and returns once its
#                                   window has the input method's focused
#                                   input context
#   im_alive                        whether the input method still runs

im_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# No dconf on the private bus: settings live in memory for each process.
export GSETTINGS_BACKEND=memory

im_log() { tail -n 20 "$x_dir/$1.log" 2>/dev/null; }

im_start_bus() {
    dbus-daemon --config-file="$im_here/session-bus.conf" --nofork --print-address=6 \
        6>"$x_dir/bus" 2>"$x_dir/dbus.log" &
    x_pids+=($!)
    for _ in $(seq 100); do
        [ -s "$x_dir/bus" ] && break
        sleep 0.05
    done
    [ -s "$x_dir/bus" ] || x_fail "the session bus did not start: $(im_log dbus)"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$x_dir/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# The accessibility bus, switched on as a screen reader switches it on: Qt
# then exports its widgets over AT-SPI.
im_start_a11y() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$x_dir/atspi.log" 2>&1 &
    x_pids+=($!)
    local ok=
    for _ in $(seq 100); do
        gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' \
            >/dev/null 2>&1 && ok=1 && break
        sleep 0.05
    done
    [ -n "$ok" ] || x_fail "the accessibility bus did not start: $(im_log atspi)"
}

im_start() {
    im_framework=$1
    im_start_bus
    im_start_a11y
    case $im_framework in
    ibus)
        export QT_IM_MODULE=ibus
        # A child of this long-lived script: it ends when the script does.
        ibus-daemon --panel=disable --emoji-extension=disable >"$x_dir/im.log" 2>&1 &
        im_pid=$!
        x_pids+=("$im_pid")
        # Without a panel, preload-engines switches nothing on: ask until the
        # daemon takes the engine.
        local engine=${2:-table:cangjie5}
        for _ in $(seq 100); do
            [ "$(ibus engine "$engine" 2>/dev/null && ibus engine 2>/dev/null)" = "$engine" ] && break
            im_alive || x_fail "ibus-daemon (pid $im_pid) died while starting: $(im_log im)"
            sleep 0.1
        done
        [ "$(ibus engine 2>/dev/null)" = "$engine" ] || x_fail "IBus did not take the engine $engine: $(im_log im)"
        ;;
    fcitx5)
        export QT_IM_MODULE=fcitx
        # Chewing as the default input method, active from the start. The
        # clipboard add-on stays on, as it is by default: the run commits
        # through it.
        mkdir -p "$XDG_CONFIG_HOME/fcitx5"
        cp "$im_here/fcitx5/profile" "$im_here/fcitx5/config" "$XDG_CONFIG_HOME/fcitx5/"
        fcitx5 --disable=wayland,waylandim,kimpanel,notificationitem >"$x_dir/im.log" 2>&1 &
        im_pid=$!
        x_pids+=("$im_pid")
        for _ in $(seq 100); do
            [ "$(fcitx5-remote -n 2>/dev/null)" = chewing ] && break
            im_alive || x_fail "fcitx5 (pid $im_pid) died while starting: $(im_log im)"
            sleep 0.1
        done
        [ "$(fcitx5-remote -n 2>/dev/null)" = chewing ] || x_fail "Fcitx 5 did not switch Chewing on: $(im_log im)"
        ;;
    *) x_fail "unknown input framework '$im_framework'" ;;
    esac
}

# Running, and not a zombie waiting to be reaped.
im_alive() {
    [ -r "/proc/$im_pid/stat" ] && ! sed 's/.*) //' "/proc/$im_pid/stat" | grep -q '^Z'
}

im_ibus_context() {
    gdbus call --address "$(ibus address)" --dest org.freedesktop.IBus --object-path /org/freedesktop/IBus \
        --method org.freedesktop.DBus.Properties.Get org.freedesktop.IBus CurrentInputContext 2>/dev/null
}

im_fcitx_focused() {
    gdbus call --session --dest org.fcitx.Fcitx5 --object-path /controller \
        --method org.fcitx.Fcitx.Controller1.DebugInfo 2>/dev/null | grep -q "program:$1 .*focus:1"
}

# Keys typed before the input method has the window's focused input context
# bypass it (Fcitx 5 let "l" and " " through as plain keys).
im_start_program() {
    local program=$1 name before ready=
    shift
    name=$(basename "$program")
    [ "$im_framework" = ibus ] && before=$(im_ibus_context)
    "$program" "$@" >"$x_dir/program.log" 2>&1 &
    im_program_pid=$!
    x_pids+=("$im_program_pid")
    x_wait_window Kestrand
    local i
    for i in $(seq 200); do
        kill -0 "$im_program_pid" 2>/dev/null || x_fail "$name ended at start-up: $(im_log program)"
        # On a loaded machine Fcitx 5's input context, made asynchronously,
        # can come after the window took the focus, and is then never
        # focused: the focus taken away and given back, as a click elsewhere
        # and back would, focuses it.
        if [ $((i % 40)) -eq 0 ]; then
            xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ { print $4 }')" >/dev/null 2>&1
            xdotool search --onlyvisible --name '^Kestrand$' windowactivate --sync >/dev/null 2>&1
        fi
        im_alive || x_fail "the input method (pid $im_pid) died: $(im_log im)"
        if [ "$im_framework" = ibus ]; then
            local now
            now=$(im_ibus_context)
            [ -n "$now" ] && [ "$now" != "$before" ] && ready=1
        else
            im_fcitx_focused "$name" && ready=1
        fi
        [ -n "$ready" ] && break
        sleep 0.05
    done
    [ -n "$ready" ] && return
    local seen
    if [ "$im_framework" = ibus ]; then
        seen=$(im_ibus_context)
    else
        seen=$(gdbus call --session --dest org.fcitx.Fcitx5 --object-path /controller \
            --method org.fcitx.Fcitx.Controller1.DebugInfo 2>&1)
    fi
    x_fail "the input method never had $name's focused input context (it has: $seen; the active window: \
$(xdotool getactivewindow getwindowname 2>&1)): $(im_log im)"
}
