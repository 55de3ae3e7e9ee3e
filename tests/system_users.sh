#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The unprivileged system users that tests run as root hand their servers to
# (PostgreSQL's initdb and postgres, and sway, refuse to run as root). Their
# names, the same to the scripts that use them and to the run that makes
# them, can be overridden from the environment (a fresh machine tried with
# names no run has made yet):
#   KESTRAND_PG_USER       the private PostgreSQL servers' (records/postgresql_server.sh); kpg
#   KESTRAND_WAYLAND_USER  the Wayland runs' (app/wayland_test.sh); kestrand-wayland
#
# Sourced, it sets pg_user and wayland_user, and system_user_ready NAME says
# whether the user NAME exists, or says how to make it. Run as
# `system_users.sh make`, by the CTest fixture system_users once before any
# test that needs the users, it makes those missing, one after the other.
# Run as another user than root it makes none: the tests then run their
# servers as that user themselves.

pg_user=${KESTRAND_PG_USER:-kpg}
wayland_user=${KESTRAND_WAYLAND_USER:-kestrand-wayland}

system_user_ready() {
    id -u "$1" >/dev/null 2>&1 && return 0
    echo "no system user $1: the test fixture system_users makes it (ctest -R '^system_users\$', or" \
        "tests/system_users.sh make, as root)" >&2
    return 1
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -u
    [ "${1:-}" = make ] || { echo "usage: system_users.sh make" >&2; exit 2; }
    if [ "$(id -u)" -ne 0 ]; then
        echo "not root: no system user is needed, the servers run as $(id -un)"
        exit 0
    fi
    # make NAME USERADD_OPTIONS...: made unless it exists; another run that
    # made it in between (a test run of another checkout) is no failure.
    make() {
        local name=$1
        shift
        if id -u "$name" >/dev/null 2>&1; then
            echo "system user $name: there"
        elif /usr/sbin/useradd --system "$@" "$name" || id -u "$name" >/dev/null 2>&1; then
            echo "system user $name: made"
        else
            echo "could not make the system user $name" >&2
            return 1
        fi
    }
    make "$pg_user" --create-home && make "$wayland_user" --no-create-home --home-dir /nonexistent \
        --shell /usr/sbin/nologin
fi
