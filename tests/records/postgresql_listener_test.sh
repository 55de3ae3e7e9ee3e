#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# test_notification_listener on a private server set up from setup.sql, as
# the lab's login: notifications said as they come, the server's clock
# measured, a connection broken by the server said and made again.
# Usage: postgresql_listener_test.sh SETUP_SQL TEST_PROGRAM
set -u
setup=$1
program=$2
. "$(dirname "$0")/postgresql_server.sh"
pg_start "$setup" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
export KESTRAND_TEST_PG_URI=$pg_lab_uri
"$program"
