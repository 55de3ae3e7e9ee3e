// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/command_line.h"

// kestrand --invigilate URI: the console plug-in's window on the server's
// sittings, until it is closed; 2 when the plug-in or the server's cannot be
// used, or there is no display.
int invigilate(int argc, char* argv[], const CommandLine& line);
