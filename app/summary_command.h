// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/command_line.h"

// kestrand --summary SOURCE... [--pdf OUT.pdf]. The sources are read before
// any display is asked for: one that cannot be read is refused as a bad
// command line is, with status 2, and rows left out are said. Then the
// summary is written to OUT.pdf without a display (0 once written, else 2),
// or shown in a window until it closes. `argc` and `argv` are main()'s.
int summarize(int argc, char* argv[], const CommandLine& line);
