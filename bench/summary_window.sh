#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The summary window (kestrand --summary) on results files of 10,000 and
# 100,000 exams against one of 10, in the same run: exec to the first paint
# of the maximized window, and the peak resident memory (startup_probe, which
# starts each through a script that execs the program, so the process it
# watches is the program's). Under an X server with a window manager, as
# bench/run starts one.
# Usage: bench/summary_window.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1
runs=${2:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for rows in 10 10000 100000; do
    "$build/bench/summary_rows" "$rows" "$work/$rows.csv"
    printf '#!/bin/sh\nexec "%s" --summary "%s"\n' "$build/app/kestrand" "$work/$rows.csv" >"$work/summary-$rows"
    chmod +x "$work/summary-$rows"
done
for rows in 10000 100000; do
    "$build/bench/startup_probe" "$runs" "$work/summary-10" "$work/summary-$rows" \
        "summary window, $rows rows against 10"
done
