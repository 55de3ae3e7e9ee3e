#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .deb from a build tree and checks it as Debian would: lintian
# finds no error and no warning in it, and its manual page renders with man
# without a warning and says what the command line takes.
# Usage: package_lint_test.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 \
    || fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/package/kestrand_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one kestrand .deb, found: ${debs[*]}"

# Errors and warnings only; lintian's informational tags are not faults.
# (It says on standard error that it runs as root, where it does.)
lintian --no-cfg --fail-on error,warning "${debs[0]}" >"$work/lintian.log" 2>"$work/lintian.err"
status=$?
[ "$status" -eq 0 ] || fail "lintian (status $status): $(cat "$work/lintian.log" "$work/lintian.err")"

dpkg-deb -x "${debs[0]}" "$work/root" || fail "dpkg-deb could not unpack ${debs[0]}"
page=$work/root/usr/share/man/man1/kestrand.1.gz
[ -f "$page" ] || fail "no usr/share/man/man1/kestrand.1.gz"
# The page holds Chinese: rendered as a UTF-8 terminal shows it.
LC_ALL=C.UTF-8 MANWIDTH=80 man -l --warnings "$page" >"$work/page.txt" 2>"$work/page.err"
status=$?
[ "$status" -eq 0 ] || fail "man -l: status $status: $(cat "$work/page.err")"
[ -s "$work/page.err" ] && fail "man -l warns: $(cat "$work/page.err")"
for wanted in '--results file' '--candidate name' 'EXIT STATUS' 'THE RESULTS FILE' '合格'; do
    grep -qF -- "$wanted" "$work/page.txt" || fail "the manual page does not say '$wanted'"
done
echo "passed: lintian finds no error or warning; the manual page renders without a warning"
