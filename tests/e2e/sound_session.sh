# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced after tests/x/session.sh (and after the session bus is up, which
# PulseAudio would otherwise try to launch): a private PulseAudio whose
# default sink plays into nothing, for programs started after it and for
# recording what they play. Its process goes into x_pids.
#
#   sound_start       starts it and exports PULSE_SERVER
#   sound_log         the end of its log

sound_log() { tail -n 20 "$x_dir/pulse.log" 2>/dev/null; }

sound_start() {
    local socket=$XDG_RUNTIME_DIR/pulse/native
    # Run as root in CI: it warns and runs.
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=file:"$x_dir/pulse.log" \
        -L "module-native-protocol-unix socket=$socket" -L "module-null-sink sink_name=exam" \
        -L module-always-sink &
    x_pids+=($!)
    export PULSE_SERVER=unix:$socket
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    pactl set-default-sink exam 2>/dev/null || x_fail "PulseAudio did not start: $(sound_log)"
}
