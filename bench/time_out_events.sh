#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs time_out_events_bench (about 45 s) under a private X server with a
# session bus and the accessibility bus switched on, as a screen reader has
# them, and prints its FIGURE lines. Usage: bench/time_out_events.sh BUILD_DIR
set -u
build=${1:?usage: bench/time_out_events.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/x/session.sh"
. "$here/../tests/e2e/im_session.sh"
im_start_bus
im_start_a11y

PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/time_out_events.py" "$build/bench/time_out_events_bench"
