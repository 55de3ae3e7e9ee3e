#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The invigilator's console maximized on a private X screen of a laptop's
# 1366 x 768, with a window manager, over a private PostgreSQL server set up
# from docs/postgresql/setup.sql with an invigilator's login and a lab's:
# test_console_on_screen drives it by keyboard with 30 simulated seats, and
# leaves a picture of the screen at SHOT.
# Usage: console_screen_test.sh TEST_PROGRAM SETUP_SQL PASSAGE SHOT
set -u
test_program=$1
setup=$2
passage=$3
shot=$4
here=$(dirname "$0")
x_screen=1366x768
. "$here/session.sh"
. "$here/../records/postgresql_server.sh"
pg_start "$setup" || x_fail "no private PostgreSQL server"
trap 'pg_stop; x_cleanup' EXIT
password=$(python3 -c 'import secrets; print(secrets.token_hex(16))')
pg_admin -c "CREATE ROLE ms_lin LOGIN PASSWORD '$password' IN ROLE kestrand_invigilator" >/dev/null \
    || x_fail "no invigilator's login"
echo "127.0.0.1:$pg_port:exams:ms_lin:$password" >>"$PGPASSFILE"

rm -f "$shot"
QT_QPA_PLATFORM=xcb KESTRAND_SCREENSHOT=$shot KESTRAND_PASSAGE=$passage \
    KESTRAND_INVIGILATOR_URI="postgresql://ms_lin@127.0.0.1:$pg_port/exams" KESTRAND_LAB_URI="$pg_lab_uri" \
    KESTRAND_ADMIN_SOCKET="$pg_dir/socket" KESTRAND_ADMIN_PORT="$pg_port" \
    "$test_program" || x_fail "the console on ${x_screen}"
[ -s "$shot" ] || x_fail "no picture of the screen at $shot"
echo "picture of the screen: $shot"
