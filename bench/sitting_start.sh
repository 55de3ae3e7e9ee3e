#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The start skew of a sitting across 30 seats on one machine: the room case
# of the seats' test (tests/records/postgresql_seat_test.sh: 30 real seats,
# offscreen, on a private PostgreSQL server, started at once), each seat's
# start read from its started event, as ms after the sitting's moment.
# Prints the median and the largest as FIGURE lines (bench/run).
# Usage: bench/sitting_start.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")/.." && pwd)
line=$("$here/tests/records/postgresql_seat_test.sh" "$here/docs/postgresql/setup.sql" "$build/app/kestrand" room \
    2>/dev/null | grep '^the 30 seats started' || true)
[ -n "$line" ] || { echo "sitting_start.sh: the 30 seats did not start" >&2; exit 1; }
python3 - "${line#*moment: }" <<'PY'
import statistics, sys
skews = [float(x) for x in sys.argv[1].split()]
print(f"FIGURE\tsitting start skew across {len(skews)} seats, median\t{statistics.median(skews):.1f}\tms\t<= 50 ms\t-")
print(f"FIGURE\tsitting start skew across {len(skews)} seats, largest\t{max(skews):.1f}\tms\t<= 50 ms\t-")
PY
