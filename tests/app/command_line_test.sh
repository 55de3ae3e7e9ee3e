#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary's command line, with no display at all: --help and
# --version answer on standard output and a bad command line is refused on
# standard error with status 2, all without a window (a program that went on
# to make one would abort here, with no display to show it on). On Qt's
# offscreen platform, given as -platform offscreen, a new FILE is made at
# start-up; on the same platform, named by QT_QPA_PLATFORM, --results FILE
# where FILE cannot take records is refused with status 2 on one line naming
# it (the file is checked once the program has its display). With
# configuration files: a locked key of the system's file wins over the
# user's file and the command line; a file's bad value is refused naming it.
# Usage: command_line_test.sh PROGRAM VERSION
set -u
program=$1
version=$2
work=$(mktemp -d)
running=
cleanup() {
    [ -n "$running" ] && kill "$running" 2>/dev/null && wait "$running"
    rm -rf "$work"
}
trap cleanup EXIT
# No configuration file but the test's own: the system's folder and the
# user's are empty folders of the test's.
export XDG_CONFIG_DIRS=$work/etc-xdg XDG_CONFIG_HOME=$work/config
system_conf=$XDG_CONFIG_DIRS/kestrand/kestrand.conf
user_conf=$XDG_CONFIG_HOME/kestrand/kestrand.conf
mkdir -p "${system_conf%/*}" "${user_conf%/*}"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run NAME ARGUMENTS...: runs the program with no display, its standard
# output in $work/NAME.out and error in $work/NAME.err, its status in $status.
run() {
    local name=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        timeout 20 "$program" "$@" >"$work/$name.out" 2>"$work/$name.err"
    status=$?
}

for help in -h --help; do
    run help "$help"
    [ "$status" -eq 0 ] || fail "$help: status $status, expected 0: $(cat "$work/help.err")"
    [ -s "$work/help.err" ] && fail "$help wrote to standard error: $(cat "$work/help.err")"
    for wanted in '用法' 'Usage' '--results FILE' '--candidate NAME' '--seat NAME' '--check' 'PASSAGE' '應試者' \
        "candidate's name" '座位' 'host name' '/etc/xdg/kestrand/kestrand.conf' '~/.config/kestrand/kestrand.conf' \
        '[locked]' 'passage=' 'results=' 'candidate=' 'seat=' '--sign-in' 'sign-in=true' '--check-input' \
        'check-input=true' '--slip RESULTS EXAM_ID OUT.pdf' '成績單' '--summary [SOURCE...]' '--pdf OUT.pdf' \
        '合格率'; do
        grep -qF -- "$wanted" "$work/help.out" || fail "$help does not say '$wanted'"
    done
done

for flag in -v --version; do
    run version "$flag"
    [ "$status" -eq 0 ] || fail "$flag: status $status, expected 0: $(cat "$work/version.err")"
    [ "$(cat "$work/version.out")" = "kestrand $version" ] \
        || fail "$flag printed '$(cat "$work/version.out")', expected 'kestrand $version'"
    [ -s "$work/version.err" ] && fail "$flag wrote to standard error: $(cat "$work/version.err")"
done

# Each refused with status 2: one line naming the fault, then the hint.
refusals=(
    "unknown option|--resluts|r.csv"
    "unknown single-dash option|-x"
    "two passages|a.txt|b.txt"
    "empty name|--candidate="
    "name with a line end|--candidate|王"$'\n'"小明"
    "name with a right-to-left override|--candidate|王"$'\xe2\x80\xae'"明小"
    "name of zero-width spaces|--candidate|"$'\xe2\x80\x8b\xe2\x80\x8b'
    "seat with a directional isolate|--seat|"$'\xe2\x81\xa6'"A12"
    "seat of invisible characters|--seat|"$'\xe2\x81\xa0\xef\xbb\xbf'
    "name with a zero-width joiner inside|--candidate|王"$'\xe2\x80\x8d'"小明"
    "name of combining marks|--candidate|"$'\xcc\x81\xcc\x82'
    "empty seat|--seat="
    "--results without a value|--results"
    "passage not UTF-8|caf"$'\xe9'".txt"
    "--results not UTF-8|--results|"$'\xa6\xa8\xc1'"Z.csv"
    "name not UTF-8|--candidate=王"$'\xe5\xb0'
    "--results with an empty value|--results="
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r -d '' -a fields <<<"$refusal"
    fields[-1]=${fields[-1]%$'\n'}  # read -d '' keeps the here-string's line end
    what=${fields[0]}
    run refused "${fields[@]:1}"
    [ "$status" -eq 2 ] || fail "$what: status $status, expected 2: $(cat "$work/refused.err")"
    [ -s "$work/refused.out" ] && fail "$what wrote to standard output: $(cat "$work/refused.out")"
    mapfile -t lines <"$work/refused.err"
    [ ${#lines[@]} -eq 2 ] || fail "$what: ${#lines[@]} lines on standard error, expected 2: $(cat "$work/refused.err")"
    [[ ${lines[0]:-} == "kestrand: "* ]] || fail "$what: the error does not start with 'kestrand: ': ${lines[0]:-}"
    [[ ${lines[1]:-} == *"kestrand --help"* ]] || fail "$what: no hint to --help: ${lines[1]:-}"
done

# An argument that is not UTF-8 is named, its other bytes shown as \xHH, and
# no file is made under a name that is not the one given.
run not-utf8 -platform offscreen --results "$work/r"$'\xe9'".csv"
[ "$status" -eq 2 ] || fail "--results not UTF-8: status $status, expected 2: $(cat "$work/not-utf8.err")"
grep -qF "kestrand: argument 4, '$work/r\xE9.csv', is not UTF-8" "$work/not-utf8.err" \
    || fail "--results not UTF-8: the argument not named: $(cat "$work/not-utf8.err")"
ls "$work" | grep -q '\.csv' && fail "--results not UTF-8: a results file was made: $(ls "$work")"

# Qt itself must take -platform from the command line, and the passage not
# be its value: with no display the program comes up, and makes the file.
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$work/run"
new="$work/新的 紀錄, 一.csv"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
    "$program" -platform offscreen --results "$new" >"$work/new.out" 2>"$work/new.err" &
running=$!
for _ in $(seq 200); do
    [ -s "$new" ] && break
    kill -0 "$running" 2>/dev/null || break
    sleep 0.05
done
[ -s "$new" ] || fail "-platform offscreen --results FILE: no file made at start-up: $(cat "$work/new.err")"
kill -0 "$running" 2>/dev/null || fail "-platform offscreen --results FILE: the program ended: $(cat "$work/new.err")"
kill "$running" 2>/dev/null
wait "$running" 2>/dev/null
running=
header=$(head -n1 "$new")
[[ $header == $'\xef\xbb\xbf'* ]] || fail "the new results file does not open with a byte-order mark"

# refused WHAT PATH [USER]: --results PATH (run as USER) ends with status 2,
# on the offscreen platform, saying why on one line that names PATH.
chmod 755 "$work"  # for the cases run as another user
refused() {
    local what=$1 path=$2 as=()
    [ -n "${3:-}" ] && as=(setpriv --reuid="$3" --regid="$3" --clear-groups)
    "${as[@]}" env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE QT_QPA_PLATFORM=offscreen \
        timeout 20 "$program" --results "$path" >"$work/refused.out" 2>"$work/refused.err"
    status=$?
    [ "$status" -eq 2 ] || { fail "$what: status $status, expected 2: $(cat "$work/refused.err")"; return; }
    [ -s "$work/refused.out" ] && fail "$what wrote to standard output: $(cat "$work/refused.out")"
    grep '^kestrand: ' "$work/refused.err" | grep -qF -- "$path" \
        || fail "$what: no 'kestrand: ' line naming $path: $(cat "$work/refused.err")"
}

mkdir "$work/資料 夾"
refused "a folder" "$work/資料 夾"
mkfifo "$work/管道"
refused "a FIFO" "$work/管道"
refused "a device" /dev/null
refused "a file in a folder that does not exist" "$work/沒有這個資料夾/紀錄.csv"
printf 'name,score\r\n王小明,12\r\n' >"$work/別的 表.csv"
refused "a file whose header is not the program's" "$work/別的 表.csv"
cmp -s "$work/別的 表.csv" <(printf 'name,score\r\n王小明,12\r\n') || fail "the other program's file was changed"
# A file of an earlier version's nine columns: refused, saying so and asking
# for a new file, and left as it was.
earlier=$(printf '\xef\xbb\xbf結束時間,考生,題目檔,起點,應輸入,作答,正確字數,每分鐘字數,評定\r\n2026-12-22T14:05:09+08:00,甲,/t.txt,0,字,X,0,0,不合格\r\n')
printf '%s' "$earlier" >"$work/舊的 紀錄.csv"
refused "a file an earlier version wrote" "$work/舊的 紀錄.csv"
grep -qF '較早的版本' "$work/refused.err" || fail "an earlier version's file: not said to be one: $(cat "$work/refused.err")"
grep -qF '請指定新的成績檔檔名' "$work/refused.err" || fail "an earlier version's file: no new file asked for: $(cat "$work/refused.err")"
cmp -s "$work/舊的 紀錄.csv" <(printf '%s' "$earlier") || fail "the earlier version's file was changed"
[ -e "$work/舊的 紀錄.csv.lock" ] && fail "a lock file was made beside the earlier version's file"

# A URI holding a password is refused wherever a results source is given,
# and never printed back: the password shows as ***.
for uri in 'postgresql://lab:s3cret@127.0.0.1:1/exams' 'postgres://lab@127.0.0.1:1/exams?sslmode=disable&password=s3cret'; do
    shown=${uri/s3cret/***}
    for given in "--results|$uri" "--check-results|$uri" "--summary|$uri" \
        "--slip|$uri|3f2504e0-4f89-41d3-9a0c-0305e82c3301|$work/slip.pdf"; do
        IFS='|' read -r -a arguments <<<"$given"
        what="${arguments[0]} $uri"
        env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE QT_QPA_PLATFORM=offscreen \
            timeout 20 "$program" "${arguments[@]}" >"$work/password.out" 2>"$work/password.err"
        status=$?
        [ "$status" -eq 2 ] || fail "$what: status $status, expected 2: $(cat "$work/password.err")"
        cat "$work/password.out" "$work/password.err" | grep -qF s3cret \
            && fail "$what: the password printed back: $(cat "$work/password.out" "$work/password.err")"
        grep '^kestrand: ' "$work/password.err" | grep -qF -- "$shown" \
            || fail "$what: no 'kestrand: ' line naming $shown: $(cat "$work/password.err")"
    done
done
[ -e "$work/slip.pdf" ] && fail "--slip from a URI with a password wrote a slip"

# Write permission, as a user the permissions hold for.
user=
if [ "$(id -u)" -eq 0 ]; then
    user=$(id -u nobody) || { echo "note: no user nobody; permissions not checked" >&2; user=; }
fi
if [ "$(id -u)" -ne 0 ] || [ -n "$user" ]; then
    # The lock file can be made beside it, but the file not written.
    mkdir -m 777 "$work/共用" && cp "$new" "$work/共用/唯讀.csv" && chmod 444 "$work/共用/唯讀.csv"
    refused "a file without write permission" "$work/共用/唯讀.csv" "$user"
    # The file may be written, but not the lock file beside it.
    mkdir "$work/鎖不了" && cp "$new" "$work/鎖不了/紀錄.csv"
    chmod 666 "$work/鎖不了/紀錄.csv" && chmod 555 "$work/鎖不了"
    refused "a folder where the lock file cannot be made" "$work/鎖不了/紀錄.csv" "$user"
fi

# The configuration files. A key the system's file locks: the command line's
# value is refused, naming the key and the file, and the user's ignored with
# one line; the locked file is the one made at start-up.
locked_csv="$work/鎖定的 紀錄.csv"
users_csv="$work/自己的 紀錄.csv"
printf 'results="%s"\nseat=A-12\n[locked]\nresults=true\n' "$locked_csv" >"$system_conf"
printf 'results="%s"\n' "$users_csv" >"$user_conf"
run locked --results "$work/命令列.csv"
[ "$status" -eq 2 ] || fail "--results over a locked key: status $status, expected 2: $(cat "$work/locked.err")"
grep -q "^kestrand: --results cannot be given: results is locked in $system_conf" "$work/locked.err" \
    || fail "--results over a locked key: no refusal naming the key and $system_conf: $(cat "$work/locked.err")"
[ -e "$work/命令列.csv" ] && fail "--results over a locked key: the command line's file was made"
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE QT_QPA_PLATFORM=offscreen \
    "$program" >"$work/configured.out" 2>"$work/configured.err" &
running=$!
for _ in $(seq 200); do
    [ -s "$locked_csv" ] && break
    kill -0 "$running" 2>/dev/null || break
    sleep 0.05
done
[ -s "$locked_csv" ] || fail "a locked results file: not made at start-up: $(cat "$work/configured.err")"
kill -0 "$running" 2>/dev/null || fail "a locked results file: the program ended: $(cat "$work/configured.err")"
kill "$running" 2>/dev/null
wait "$running" 2>/dev/null
running=
[ -e "$users_csv" ] && fail "the user's file's results, under a locked key, was made"
[ "$(grep -c "^kestrand: $user_conf: results ignored: $system_conf locks it" "$work/configured.err")" -eq 1 ] \
    || fail "the user's value of a locked key: not one line saying it was ignored: $(cat "$work/configured.err")"

# A file's value is refused as the command line's would be, naming the file.
printf 'seat="A\xe2\x80\xae12"\n' >"$user_conf"
run file-refused
[ "$status" -eq 2 ] || fail "a seat with an override in $user_conf: status $status, expected 2"
grep -q "^kestrand: $user_conf: the seat's name holds a control character of text direction" \
    "$work/file-refused.err" \
    || fail "a seat with an override: no refusal naming $user_conf: $(cat "$work/file-refused.err")"
printf 'reslts=x\n' >"$system_conf"
run file-refused
[ "$status" -eq 2 ] || fail "an unknown key in $system_conf: status $status, expected 2"
grep -q "^kestrand: $system_conf: unknown key 'reslts'" "$work/file-refused.err" \
    || fail "an unknown key: no refusal naming $system_conf: $(cat "$work/file-refused.err")"
rm -f "$system_conf" "$user_conf"

[ "$failures" -eq 0 ] || exit 1
echo "passed: --help, --version, refusals of the command line and of --results, the configuration files"
