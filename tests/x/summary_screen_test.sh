#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The summary window maximized on a private X screen of a laptop's
# 1366 x 768, with a window manager: test_summary_on_screen checks that its
# charts draw every label whole, and leaves a picture of the screen for each
# case at SHOTS-CASE.png.
# Usage: summary_screen_test.sh TEST_PROGRAM SHOTS
set -u
test_program=$1
shots=$2
x_screen=1366x768
. "$(dirname "$0")/session.sh"

rm -f "$shots"-*.png
QT_QPA_PLATFORM=xcb KESTRAND_SCREENSHOT=$shots "$test_program" || x_fail "the summary's charts on ${x_screen}"
for shot in "$shots"-*.png; do
    [ -s "$shot" ] || x_fail "no picture of the screen at $shot"
    echo "picture of the screen: $shot"
done
