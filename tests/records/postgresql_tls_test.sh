#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# --results over TLS with sslmode=verify-full, as a centre's server would be
# reached across a network: against a certificate authority made here, the
# real binary's --check-results takes the server whose certificate it signed;
# given another authority's certificate, or a host name the certificate does
# not name, it refuses with status 2 in one line naming the server.
# Usage: postgresql_tls_test.sh SETUP_SQL KESTRAND
set -u
setup=$1
kestrand=$2
. "$(dirname "$0")/postgresql_server.sh"
pg_start "$setup" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
tls=$pg_dir/lab/tls
mkdir "$tls"
# authority NAME: a self-signed certificate authority, NAME.key and NAME.pem.
authority() {
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$1" -keyout "$tls/$1.key" -out "$tls/$1.pem" \
        2>/dev/null
}
authority test-ca && authority other-ca || { echo "FAIL: no certificate authority" >&2; exit 1; }
openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout "$tls/server.key" -out "$tls/server.csr" \
    2>/dev/null &&
    openssl x509 -req -in "$tls/server.csr" -CA "$tls/test-ca.pem" -CAkey "$tls/test-ca.key" -CAcreateserial \
        -days 2 -extfile <(echo "subjectAltName=DNS:localhost") -out "$tls/server.pem" 2>/dev/null ||
    { echo "FAIL: no server certificate" >&2; exit 1; }
install -o "$pg_user" -m 600 "$tls/server.key" "$tls/server.pem" "$pg_dir/data/"
pg_admin -c "ALTER SYSTEM SET ssl = on" -c "ALTER SYSTEM SET ssl_cert_file = 'server.pem'" \
    -c "ALTER SYSTEM SET ssl_key_file = 'server.key'" -c "SELECT pg_reload_conf()" >/dev/null || exit 1
echo "localhost:$pg_port:exams:lab:$pg_lab_password" >>"$PGPASSFILE"

failures=0
out=$pg_dir/lab/out
err=$pg_dir/lab/err
check() {
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$kestrand" --check-results "$1" >"$out" 2>"$err"
    status=$?
}
uri="postgresql://lab@localhost:$pg_port/exams?sslmode=verify-full&sslrootcert=$tls/test-ca.pem"
check "$uri"
if [ "$status" -ne 0 ] || [ -s "$err" ]; then
    echo "FAIL: verify-full against the server's own authority: status $status, $(cat "$out" "$err")" >&2
    failures=$((failures + 1))
fi
for uri in "postgresql://lab@localhost:$pg_port/exams?sslmode=verify-full&sslrootcert=$tls/other-ca.pem" \
           "postgresql://lab@127.0.0.1:$pg_port/exams?sslmode=verify-full&sslrootcert=$tls/test-ca.pem"; do
    check "$uri"
    if [ "$status" -ne 2 ] || [ "$(wc -l <"$err")" -ne 1 ] || ! grep -q ":$pg_port/exams" "$err" ||
        ! grep -qi "certificate\|SSL" "$err"; then
        echo "FAIL: $uri: status $status, $(cat "$out" "$err")" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || exit 1
echo PASS
