# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by a test: a private PostgreSQL server for that test alone, set up
# from docs/postgresql/setup.sql as a centre's administrator would, with a
# lab's login in the writer role whose password is in a passfile.
#
# pg_start SETUP_SQL starts it and sets:
#   pg_port     the free port on 127.0.0.1 it listens on
#   pg_lab_uri  the lab's URI, postgresql://lab@127.0.0.1:PORT/exams, no password
#   PGPASSFILE  the lab's passfile (0600), exported, as a client would have it
# pg_admin ARGS... runs psql as the administrator on the exams database, over
# the server's own socket folder. pg_server_stop stops the server as a server
# goes away (fast: its sessions broken off), pg_server_start starts it again
# on its port, as it comes back. pg_server_pids prints the PIDs of every
# process of the server (the postmaster first, then its children, each in a
# process group of its own), which a test may stop (SIGSTOP) as a server
# hangs. The server is resumed, stopped and its folder removed when the
# test's shell exits, however it exits.
#
# The server refuses to run as root: run as root, the test runs it as the
# unprivileged system user $pg_user (kpg), which the test fixture
# system_users makes (tests/system_users.sh); run as another user, as that
# user.

. "$(dirname "${BASH_SOURCE[0]}")/../system_users.sh"
pg_as=()
if [ "$(id -u)" -eq 0 ]; then
    pg_as=(runuser -u "$pg_user" --)
else
    pg_user=$(id -un)
fi
pg_bin=/usr/lib/postgresql/15/bin
pg_dir=
pg_port=
pg_lab_uri=
pg_lab_password=

pg_stop() {
    if [ -n "$pg_dir" ] && [ -f "$pg_dir/data/postmaster.pid" ]; then
        kill -CONT $(pg_server_pids) 2>/dev/null
        pg_server_stop 2>/dev/null
    fi
    [ -n "$pg_dir" ] && rm -rf "$pg_dir"
    pg_dir=
}

# A port nothing listens on now; the server takes it a moment later.
pg_free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

pg_server_start() {
    "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/log/pg.log" -w \
        -o "-p $pg_port -k $pg_dir/socket -c listen_addresses=127.0.0.1" start >/dev/null
}

pg_server_stop() {
    "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -w -m fast stop >/dev/null
}

pg_server_pids() {
    local postmaster
    postmaster=$(head -n1 "$pg_dir/data/postmaster.pid") || return 1
    echo "$postmaster"
    # /proc/PID/stat: pid (command) state ppid ...; the command, which may
    # hold spaces and parentheses, cut out first. Read through cat, which
    # passes over a process that ended since the glob (awk would stop there).
    cat /proc/[0-9]*/stat 2>/dev/null | sed 's/^\([0-9]*\) (.*) /\1 /' \
        | awk -v postmaster="$postmaster" '$3 == postmaster { print $1 }'
}

pg_admin() {
    psql -X -q -h "$pg_dir/socket" -p "$pg_port" -U admin -d exams -v ON_ERROR_STOP=1 "$@"
}

pg_start() {
    local setup=$1
    [ -x "$pg_bin/initdb" ] || { echo "no PostgreSQL server in $pg_bin" >&2; return 1; }
    system_user_ready "$pg_user" || return 1
    pg_dir=$(mktemp -d) || return 1
    trap pg_stop EXIT
    chmod 755 "$pg_dir"
    mkdir "$pg_dir/data" "$pg_dir/socket" "$pg_dir/log" "$pg_dir/lab"
    chown "$pg_user" "$pg_dir/data" "$pg_dir/socket" "$pg_dir/log"
    "${pg_as[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U admin --auth-local=trust \
        --auth-host=scram-sha-256 >"$pg_dir/log/initdb.log" 2>&1 || { cat "$pg_dir/log/initdb.log" >&2; return 1; }
    local attempt
    for attempt in 1 2 3; do
        pg_port=$(pg_free_port)
        pg_server_start && break
        pg_port=
    done
    [ -n "$pg_port" ] || { cat "$pg_dir/log/pg.log" >&2; return 1; }
    psql -X -q -h "$pg_dir/socket" -p "$pg_port" -U admin -d postgres -v ON_ERROR_STOP=1 \
        -c "CREATE DATABASE exams" || return 1
    pg_admin -f "$setup" || return 1
    pg_lab_password=$(python3 -c 'import secrets; print(secrets.token_hex(16))')
    pg_admin -c "CREATE ROLE lab LOGIN PASSWORD '$pg_lab_password' IN ROLE kestrand_writer" || return 1
    export PGPASSFILE=$pg_dir/lab/passfile
    (umask 077 && echo "127.0.0.1:$pg_port:exams:lab:$pg_lab_password" >"$PGPASSFILE")
    pg_lab_uri="postgresql://lab@127.0.0.1:$pg_port/exams"
}
