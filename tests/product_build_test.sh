#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures the program with BUILD_TESTING=OFF, as scripts/run does, and
# fails if that looked for anything only the tests or benchmarks need.
# Usage: product_build_test.sh SOURCE_DIR SCRATCH_DIR
set -u
source_dir=$1
build=$2
rm -rf "$build"
cmake -S "$source_dir" -B "$build" -DBUILD_TESTING=OFF >"$build.log" 2>&1 \
    || { cat "$build.log"; echo "FAIL: the program does not configure without its tests"; exit 1; }
found=$(grep -E '^(Qt6Test_DIR|XCB_DAMAGE_[A-Z_]*)[:=]' "$build/CMakeCache.txt")
if [ -n "$found" ]; then
    echo "FAIL: configuring the program alone looked for test-only packages:"
    echo "$found"
    exit 1
fi
grep -q '^Qt6Widgets_DIR:' "$build/CMakeCache.txt" || { echo "FAIL: no Qt Widgets in the product build"; exit 1; }
echo "passed: the program configures with BUILD_TESTING=OFF, without Qt Test or xcb-damage"
