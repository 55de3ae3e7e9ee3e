#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary's --codes, with no display at all: one tab-separated line
# per character of TEXT on standard output, space left out; status 0 when
# every ideograph has codes, else 1 with each one without named on standard
# error and the others still printed; no TEXT, or another option, refused
# with status 2.
# Usage: codes_test.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_DIRS=$work/etc-xdg XDG_CONFIG_HOME=$work/config
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        timeout 20 "$program" "$@" >"$work/out" 2>"$work/err"
    status=$?
}
tab=$'\t'

run --codes 難中
[ "$status" -eq 0 ] || fail "--codes 難中: status $status, expected 0: $(cat "$work/err")"
[ -s "$work/err" ] && fail "--codes 難中 wrote to standard error: $(cat "$work/err")"
expected="難${tab}倉頡 廿人人土 TOOG${tab}速成 廿土 TG${tab}注音 ㄋㄢˊ${tab}粵拼 naan4
中${tab}倉頡 中 L${tab}速成 中 L${tab}注音 ㄓㄨㄥ${tab}粵拼 zung1"
[ "$(cat "$work/out")" = "$expected" ] || fail "--codes 難中 printed:
$(cat "$work/out")
expected:
$expected"

# Several arguments, space between and around, a character that is no
# ideograph, one that has no codes, and one after it.
run --codes ' 字 A' '们，万'
[ "$status" -eq 1 ] || fail "--codes with 们: status $status, expected 1"
expected="字${tab}倉頡 十弓木 JND${tab}速成 十木 JD${tab}注音 ㄗˋ${tab}粵拼 zi6
A${tab}不是漢字，沒有輸入碼
们${tab}不是 Big5 的字，沒有輸入碼
，${tab}不是漢字，沒有輸入碼
万${tab}倉頡 一尸 MS${tab}速成 一尸 MS${tab}注音 ㄨㄢˋ ㄇㄛˋ${tab}粵拼 maan6"
[ "$(cat "$work/out")" = "$expected" ] || fail "--codes ' 字 A' '们，万' printed:
$(cat "$work/out")
expected:
$expected"
[ "$(cat "$work/err")" = "kestrand: 们 U+4EEC has no input codes (沒有「们」的輸入碼)" ] \
    || fail "--codes with 们 said on standard error: $(cat "$work/err")"

# Not translated by the locale: the lines are the same under C.
LC_ALL=C.UTF-8 run --codes 難
grep -qF "難${tab}倉頡 廿人人土 TOOG" "$work/out" || fail "--codes under C.UTF-8 printed: $(cat "$work/out")"

for refused in "--codes" "--codes= " "--codes 中 --results $work/results.csv" "--codes 中 --check"; do
    # shellcheck disable=SC2086
    run $refused
    [ "$status" -eq 2 ] || fail "$refused: status $status, expected 2"
    [ -s "$work/out" ] && fail "$refused printed: $(cat "$work/out")"
    grep -qF -- '--codes' "$work/err" || fail "$refused: the refusal does not name --codes: $(cat "$work/err")"
done
[ -e "$work/results.csv" ] && fail "--codes with --results made the results file"

run --help
grep -qF -- '--codes TEXT' "$work/out" || fail "--help does not say --codes TEXT"

[ "$failures" -eq 0 ] || exit 1
echo "codes: all checks passed"
