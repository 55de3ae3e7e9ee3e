#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs tick_bench (about two minutes) on the real window under a private X
# server. Usage: bench/tick_bench.sh BUILD_DIR
set -u
build=${1:?usage: bench/tick_bench.sh BUILD_DIR}
. "$(dirname "$0")/../tests/x/session.sh"

"$build/bench/tick_bench"
