#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary with no display at all. kestrand --check PASSAGE: status 0
# with the passage's counts when an exam can be dealt from it, status 1 with
# the reason and the refused character's position for each kind of passage
# that cannot be typed (UTF-8, HKSCS made by iconv, a user-defined character,
# a control character, bytes code page 950 cannot decode, a 2 GB sparse file,
# read in bounded memory, and a character no installed font draws, with the
# fonts cut down to DejaVu). And the start for an exam: status 2 and one
# line on standard error, with no results file or lock file made.
# Usage: passage_check_test.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$work/run"

# check NAME STATUS [ENV=VALUE...]: kestrand --check $work/NAME with no
# display, expecting STATUS; standard output in $work/NAME.out.
check() {
    local name=$1 expected=$2
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" \
        timeout 20 "$program" --check "$work/$name" >"$work/$name.out" 2>"$work/$name.err"
    local status=$?
    [ "$status" -eq "$expected" ] || fail "$name: status $status, expected $expected: $(cat "$work/$name.out" "$work/$name.err")"
    [ -s "$work/$name.err" ] && fail "$name wrote to standard error: $(cat "$work/$name.err")"
}
# says NAME TEXT: the check of NAME printed TEXT.
says() {
    grep -qF -- "$2" "$work/$1.out" || fail "$1: does not say '$2': $(cat "$work/$1.out")"
}
big5() { iconv -f UTF-8 -t CP950; }
# repeat N TEXT
repeat() { for _ in $(seq "$1"); do printf '%s' "$2"; done; }

repeat 100 '中文' | big5 >"$work/usable"
printf '\r\n第二行' | big5 >>"$work/usable"
check usable 0
says usable "題目檔 $work/usable 的題目（第一行到第一個半形逗號「,」為止）有 200 個字，其中 2 個不同的字。"
says usable '可以用來考試。'

repeat 10 '中文' | big5 >"$work/short"
check short 1
says short "有 20 個字，其中 2 個不同的字。"
says short "題目檔 $work/short 的題目只有 20 個字，至少需要 150 個字。"

repeat 100 '中文' >"$work/utf8"
check utf8 1
says utf8 "題目檔 $work/utf8 看來是 UTF-8 編碼，不是 Big5；請用 iconv -f UTF-8 -t CP950 轉換它。"
# As it says, converted, it is used.
iconv -f UTF-8 -t CP950 "$work/utf8" >"$work/converted"
check converted 0

repeat 100 '中文嘅字' | iconv -f UTF-8 -t BIG5-HKSCS >"$work/hkscs"
check hkscs 1
says hkscs "有 400 個字，其中 4 個不同的字。"
says hkscs "題目檔 $work/hkscs 第 1 行第 3 個字（位元組 9D EF，U+ECD1）是造字區的字"

{ repeat 160 '中' | big5; printf '\xfa\x40'; } >"$work/user-defined"
check user-defined 1
says user-defined "第 1 行第 161 個字（位元組 FA 40，U+E000）是造字區的字"

{ printf '"'; repeat 160 '中' | big5; printf '\t"'; } >"$work/tab"
check tab 1
says tab "第 1 行第 162 個字（位元組 09，U+0009）是控制字元，不能當題目。"

{ repeat 160 '中' | big5; printf '\x96\x87'; } >"$work/undecodable"
check undecodable 1
says undecodable "第 1 行第 161 個字（位元組 96 87）不是 Big5（字碼頁 950）的字，無法出題。"

check missing 1
says missing "找不到題目檔 $work/missing。"

# A 2 GB file of zeros, a hole on the disk: refused after its first 8 MB,
# the program's peak memory (maximum resident set, in kB) bounded.
truncate -s 2G "$work/sparse"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/time -f '%M' -o "$work/sparse.rss" \
    timeout 20 "$program" --check "$work/sparse" >"$work/sparse.out" 2>"$work/sparse.err"
status=$?
[ "$status" -eq 1 ] || fail "sparse: status $status, expected 1: $(cat "$work/sparse.out" "$work/sparse.err")"
says sparse "題目檔 $work/sparse 的前 8 MB 沒有換行，不像是題目檔"
rss=$(tail -n1 "$work/sparse.rss")
echo "2 GB sparse file: peak memory $rss kB"
[ "$rss" -lt 120000 ] || fail "sparse: peak memory $rss kB, expected under 120000"

# With DejaVu as the only fonts, 中 has no glyph: refused where it stands.
mkdir "$work/fc-cache"
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>$work/fc-cache</cachedir></fontconfig>
CONF
{ printf 'abc'; repeat 160 '中' | big5; } >"$work/no-glyph"
check no-glyph 1 FONTCONFIG_FILE="$work/fonts.conf"
says no-glyph "第 1 行第 4 個字（位元組 A4 A4，U+4E2D）「中」沒有任何已安裝的字型能顯示，題目會是空白的方框。"
# The same file with the machine's fonts.
check no-glyph 0

# Without PASSAGE, data.txt beside the program.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" --check >"$work/sample.out" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the sample passage: status $status: $(cat "$work/sample.out")"
grep -qF "$(dirname "$(readlink -f "$program")")/data.txt" "$work/sample.out" \
    || fail "the sample passage is not named: $(cat "$work/sample.out")"

# nodisplay WHAT TEXT ENV...: an exam started without a usable display ends
# with status 2, one line on standard error that says TEXT, and nothing made
# in the folder of its results file.
nodisplay() {
    local what=$1 text=$2
    shift 2
    rm -rf "$work/results" && mkdir "$work/results"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" \
        timeout 20 "$program" --results "$work/results/成績.csv" "$work/usable" >"$work/nodisplay.out" \
        2>"$work/nodisplay.err"
    local status=$?
    [ "$status" -eq 2 ] || fail "$what: status $status, expected 2: $(cat "$work/nodisplay.err")"
    mapfile -t lines <"$work/nodisplay.err"
    [ ${#lines[@]} -eq 1 ] || fail "$what: ${#lines[@]} lines on standard error, expected 1: $(cat "$work/nodisplay.err")"
    [[ ${lines[0]:-} == "kestrand: no display to open the window on"* ]] \
        || fail "$what: not the program's line: ${lines[0]:-}"
    [[ ${lines[0]:-} == *"$text"* ]] || fail "$what: does not say '$text': ${lines[0]:-}"
    [ -s "$work/nodisplay.out" ] && fail "$what wrote to standard output: $(cat "$work/nodisplay.out")"
    [ -z "$(ls -A "$work/results")" ] && return
    fail "$what: made $(ls -A "$work/results")"
}
nodisplay "DISPLAY and WAYLAND_DISPLAY unset" "DISPLAY unset, WAYLAND_DISPLAY unset"
# A display number with no server: none listens on its socket.
number=97
while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
nodisplay "DISPLAY naming no server" "could not connect to display :$number; DISPLAY=\":$number\"" DISPLAY=":$number"
nodisplay "WAYLAND_DISPLAY naming no compositor" 'tried wayland, xcb: Failed to create wl_display' \
    WAYLAND_DISPLAY=kestrand-none

[ "$failures" -eq 0 ] || exit 1
echo "passed: --check on usable and refused passages, and the start without a display"
