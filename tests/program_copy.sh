# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that run the real binary from a program directory of
# their own (so that data.txt, or none, lies beside it).

# program_copy PROGRAM FOLDER: the binary PROGRAM copied to FOLDER/kestrand
# with its plug-ins (plugins/*.so beside it, as built and as installed), so
# that FOLDER is a whole program directory; data.txt is the caller's.
program_copy() {
    mkdir -p "$2/plugins" && cp "$1" "$2/kestrand" && cp "$(dirname "$1")"/plugins/*.so "$2/plugins/"
}
