// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/command_line.h"

// kestrand [OPTIONS] [PASSAGE]: the exams, one after another in one window,
// until it closes; the window's status (0, or 1 after a passage that could
// not be used), or 2 when the results cannot be recorded or there is no
// display. `argc` and `argv` are main()'s.
int holdExams(int argc, char* argv[], const CommandLine& line);
