#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# kestrand --check-input through a real input method: IBus under a private X
# server with a window manager, a private session bus and the accessibility
# bus; input_check_driver.py types and reads the check and the window back.
# Usage: input_check_test.sh PROGRAM
set -u
here=$(cd "$(dirname "$0")" && pwd)
program=$1
. "$here/../x/session.sh"
. "$here/im_session.sh"

im_start ibus table:cangjie5
im_start_program "$program" --check-input
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/input_check_driver.py" "$im_program_pid" \
    || x_fail "the input check: $(im_log program)"
x_close_expect "$im_program_pid" 0
