#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary under X, read from outside through /proc/PID/maps: its
# start maps neither its plug-ins nor the libraries only they need
# (libcanberra and the sound libraries it loads, Qt Charts and Qt OpenGL, Qt
# Print Support, libpq and its Kerberos, LDAP and TLS libraries), and each
# plug-in is mapped, and works, once its part is used.
# Usage: plugins_test.sh PROGRAM SETUP_SQL CASE
#   exam      an exam started with a results file: at the first paint none of
#             them mapped; once the exam has started (its record in the
#             spool) the sound plug-in and libcanberra, and nothing else of
#             them; its 中止 row written when the window closes
#   server    --results naming a PostgreSQL server (a private one): the
#             PostgreSQL plug-in and libpq mapped, and nothing else of them;
#             the exam's 中止 row on the server
#   summary   --summary of a results file: its window opens with the summary
#             plug-in, Qt Charts and Qt OpenGL mapped, and nothing else
#   missing   the program directory without its plug-ins: an exam still runs
#             and is recorded to a file, standard error saying once that the
#             sound plug-in's file does not exist and that the display's bell
#             rings instead; --results naming a server, --summary and
#             --invigilate are refused with status 2, one line naming the
#             plug-in's file and that it does not exist
#   print     an exam waited out (two minutes) without the sound plug-in, its
#             absence said once however many beeps; 列印成績 with the
#             print-dialog plug-in missing says so in a box naming its file,
#             and the exam window stays; with the plug-in put back, 列印成績
#             opens the print dialog, Qt Print Support mapped now, which
#             prints the slip to the PDF file it proposes, the exam's slip
set -u
program=$1
setup=$2
case_name=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
. "$here/../program_copy.sh"

directory=$x_dir/program
program_copy "$program" "$directory" || x_fail "could not copy the program"
cp "$here/../../data/data.txt" "$directory/data.txt"
export XDG_STATE_HOME=$x_dir/state
results=$x_dir/results.csv
log=$x_dir/stderr

# The libraries each part needs and the program alone does not.
sound_libraries='libcanberra\.so|libvorbisfile\.so|libvorbis\.so|libogg\.so|libtdb\.so|libltdl\.so'
server_libraries='libpq\.so|libkrb5\.so|libgssapi_krb5\.so|libldap|libssl\.so'
summary_libraries='libQt6Charts\.so|libQt6OpenGL'
print_libraries='libQt6PrintSupport\.so'

# expect_maps PID WHAT MAPPED UNMAPPED: every pattern of MAPPED (an extended
# regular expression of alternatives, or empty) matches a file process PID
# maps, and none of UNMAPPED does; WHAT says when.
expect_maps() {
    local files pattern
    files=$(awk '$6 ~ /^\// { print $6 }' "/proc/$1/maps" | sort -u)
    [ -n "$files" ] || x_fail "$2: could not read the maps of process $1"
    if [ -n "$3" ]; then
        for pattern in ${3//|/ }; do
            grep -Eq "$pattern" <<<"$files" || x_fail "$2: nothing matching $pattern is mapped"
        done
    fi
    if grep -E "$4" <<<"$files" >"$x_dir/unwanted"; then
        x_fail "$2: mapped, though not used: $(tr '\n' ' ' <"$x_dir/unwanted")"
    fi
}

start() {
    "$directory/kestrand" "$@" 2>>"$log" &
    pid=$!
    x_pids+=("$pid")
}

# expect_abandoned_row FILE: FILE holds one row, of an exam closed mid-way.
expect_abandoned_row() {
    /usr/bin/python3 - "$1" <<'PYTHON' || x_fail "$1: not one 中止 row: $(cat "$1")"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8-sig", newline="")))
sys.exit(0 if len(rows) == 2 and dict(zip(rows[0], rows[1]))["狀態"] == "中止" else 1)
PYTHON
}

# wait_maps PID PATTERN WHAT: waits up to 10 s for process PID to map a file
# matching PATTERN, failing with WHAT otherwise.
wait_maps() {
    for _ in $(seq 100); do
        awk '$6 ~ /^\// { print $6 }' "/proc/$1/maps" | grep -Eq "$2" && return
        sleep 0.1
    done
    x_fail "$3: nothing matching $2 mapped after 10 s: $(cat "$log")"
}

# start_exam: presses Enter in the window until the exam has started, its
# record kept in the spool; a key lost to a window not yet active is
# pressed again.
start_exam() {
    local window kept
    window=$(xdotool search --onlyvisible --name '^Kestrand' | head -n1)
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$window" key Return
        for _ in $(seq 40); do
            kept=$(find "$XDG_STATE_HOME/kestrand" -name '*.record' 2>/dev/null | wc -l)
            [ "$kept" -ge 1 ] && return
            sleep 0.05
        done
    done
    x_fail "no exam started: $(cat "$log")"
}

# expect_sound_missing: waits up to 10 s for the line on standard error that
# the countdown's beeps cannot be played, and fails unless there is exactly
# one, naming the sound plug-in's file as missing and the bell rung instead.
expect_sound_missing() {
    local said
    for _ in $(seq 100); do
        grep -q "^kestrand: cannot play the countdown's beeps" "$log" && break
        sleep 0.1
    done
    said=$(grep "^kestrand: cannot play the countdown's beeps" "$log")
    [ "$(grep -c . <<<"$said")" -eq 1 ] && grep -qF "$directory/plugins/sound.so 不存在" <<<"$said" \
        && grep -q "; ringing the display's bell instead\$" <<<"$said" \
        || x_fail "not one line saying that $directory/plugins/sound.so does not exist and the bell rings: $(cat "$log")"
}

# abandoned_exam WHAT SOUND: an exam started with a results file, and closed
# mid-way: its row. Nothing is mapped at the first paint; once the exam has
# started the sound plug-in is, when SOUND is "plugged", and still nothing
# when it is "missing".
abandoned_exam() {
    start --results "$results"
    x_wait_window Kestrand
    sleep 0.5  # let the first paint land before the first key
    expect_maps "$pid" "$1, the first paint" '' \
        "$sound_libraries|$server_libraries|$summary_libraries|$print_libraries|/program/plugins/"
    start_exam
    if [ "$2" = plugged ]; then
        wait_maps "$pid" '/program/plugins/sound\.so' "$1"
        expect_maps "$pid" "$1" "/program/plugins/sound\.so|libcanberra\.so" \
            "$server_libraries|$summary_libraries|$print_libraries|/program/plugins/(postgresql|print_dialog|summary|console)\.so"
    else
        expect_sound_missing
        expect_maps "$pid" "$1" '' "$sound_libraries|$server_libraries|$summary_libraries|$print_libraries"
    fi
    x_close_expect "$pid" 0
    expect_abandoned_row "$results"
}

# expect_refused PLUGIN ARGUMENTS...: the program started with ARGUMENTS ends
# with status 2 and one line naming the plug-in's file, missing.
expect_refused() {
    local file=$directory/plugins/$1 status
    shift
    timeout 20 "$directory/kestrand" "$@" >"$x_dir/out" 2>"$x_dir/err"
    status=$?
    [ "$status" -eq 2 ] || x_fail "$*: status $status, expected 2: $(cat "$x_dir/out" "$x_dir/err")"
    [ "$(wc -l <"$x_dir/err")" -eq 1 ] && grep -qF "$file 不存在" "$x_dir/err" && [ ! -s "$x_dir/out" ] \
        || x_fail "$*: not one line saying that $file does not exist: $(cat "$x_dir/out" "$x_dir/err")"
}

case $case_name in
    exam)
        abandoned_exam "an exam's start" plugged
        ;;
    server)
        . "$here/../records/postgresql_server.sh"
        pg_start "$setup" || x_fail "no private PostgreSQL server"
        trap 'pg_stop; x_cleanup' EXIT
        start --results "$pg_lab_uri"
        x_wait_window Kestrand
        expect_maps "$pid" "an exam's start with --results $pg_lab_uri" "/program/plugins/postgresql\.so|libpq\.so" \
            "$sound_libraries|$summary_libraries|$print_libraries|/program/plugins/(print_dialog|sound|summary|console)\.so"
        sleep 0.5
        xdotool key Return
        sleep 1
        x_close_expect "$pid" 0
        rows=$(pg_admin -At -c "SELECT string_agg(status, ',') FROM exam_results")
        [ "$rows" = 中止 ] || x_fail "the server holds '$rows', not one 中止 row: $(cat "$log")"
        ;;
    practice)
        export XDG_DATA_HOME=$x_dir/data
        start --practice
        x_wait_window "Kestrand 練習"
        sleep 0.5
        expect_maps "$pid" "a practice's first paint" '' \
            "$sound_libraries|$server_libraries|$summary_libraries|$print_libraries|/program/plugins/"
        xdotool key alt+g
        x_wait_window "Kestrand 練習進度 — $XDG_DATA_HOME/kestrand/practice.csv"
        expect_maps "$pid" "the progress window" "/program/plugins/progress\.so|libQt6Charts\.so" \
            "$sound_libraries|$server_libraries|$print_libraries|/program/plugins/(postgresql|print_dialog|summary)\.so"
        wmctrl -c "Kestrand 練習進度 — $XDG_DATA_HOME/kestrand/practice.csv" || x_fail "could not close the progress window"
        sleep 0.5
        x_close_expect "$pid" 0
        ;;
    summary)
        abandoned_exam "an exam's start" plugged
        start --summary "$results"
        x_wait_window "Kestrand 成績摘要"
        expect_maps "$pid" "the summary's window" "/program/plugins/summary\.so|$summary_libraries" \
            "$sound_libraries|$server_libraries|$print_libraries|/program/plugins/(postgresql|print_dialog|sound)\.so"
        wmctrl -c "Kestrand 成績摘要" || x_fail "wmctrl could not ask the summary to close"
        x_wait_end "$pid" "the summary closed"
        [ "$x_status" -eq 0 ] || x_fail "the summary ended with status $x_status: $(cat "$log")"
        ;;
    missing)
        rm "$directory"/plugins/*.so
        abandoned_exam "an exam's start without the plug-ins" missing
        expect_refused postgresql.so --results "postgresql://lab@127.0.0.1:1/exams"
        expect_refused summary.so --summary "$results"
        expect_refused console.so --invigilate "postgresql://ms_lin@127.0.0.1:1/exams"
        ;;
    print)
        . "$here/../e2e/im_session.sh"
        im_start_bus
        im_start_a11y
        mv "$directory/plugins/print_dialog.so" "$x_dir/print_dialog.so"
        rm "$directory/plugins/sound.so"
        start --candidate 林小華 --results "$results"
        x_wait_window "Kestrand — 林小華"
        sleep 0.5
        xdotool key Return
        # The scored row, once the exam has timed out.
        for _ in $(seq 150); do
            grep -q ',完成,' "$results" 2>/dev/null && break
            sleep 1
        done
        grep -q ',完成,' "$results" || x_fail "no scored row after 150 s: $(cat "$results" "$log")"
        sleep 1
        # Ten warning beeps and the time-out's, the plug-in's absence said once.
        expect_sound_missing
        expect_maps "$pid" "a scored exam" '' \
            "$sound_libraries|$server_libraries|$summary_libraries|$print_libraries|/program/plugins/"

        # Without the plug-in: a box naming its file, and the window stays.
        xdotool key ctrl+p
        said=$(/usr/bin/python3 "$here/../app/window_text.py" report "$pid") || x_fail "no box after 列印成績"
        grep -qF "$directory/plugins/print_dialog.so 不存在" <<<"$said" \
            || x_fail "the box does not say that the plug-in's file does not exist: $said"
        xdotool key Return
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || x_fail "the program ended after the box"
        expect_maps "$pid" "the plug-in missing" '' "$print_libraries"

        # Put back, it is loaded at the next press: the dialog prints the
        # slip to the file it proposes, beside the other files of the home
        # folder, named after the slip.
        mv "$x_dir/print_dialog.so" "$directory/plugins/print_dialog.so"
        xdotool key ctrl+p
        x_wait_window 列印成績單
        # (Printing through CUPS maps Kerberos too.)
        expect_maps "$pid" "the print dialog" "/program/plugins/print_dialog\.so|$print_libraries" \
            "libpq\.so|$summary_libraries|/program/plugins/(postgresql|summary)\.so"
        sleep 0.5
        xdotool key Return
        pdf="$HOME/成績單 林小華.pdf"
        for _ in $(seq 100); do
            [ -s "$pdf" ] && break
            sleep 0.1
        done
        [ -s "$pdf" ] || x_fail "no slip printed to $pdf: $(ls "$HOME") $(cat "$log")"
        sleep 0.5
        exam_id=$(/usr/bin/python3 -c 'import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8-sig", newline="")))
print(dict(zip(rows[0], rows[-1]))["考試編號"])' "$results")
        text=$(pdftotext "$pdf" -) || x_fail "pdftotext could not read $pdf"
        for words in "考生：林小華" "$exam_id"; do
            grep -qF "$words" <<<"$text" || x_fail "the slip printed does not say '$words': $text"
        done
        x_close_expect "$pid" 0
        ;;
    *)
        x_fail "no case $case_name"
        ;;
esac
echo "passed: $case_name"
