// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/command_line.h"

// The commands that open no window and need no display: each does its work,
// says what came of it, and returns the program's exit status. `program` is
// the program's argv[0]. (--summary --pdf is the summary's: summarize().)

// kestrand --check [PASSAGE]: 0 when an exam can be dealt from it, else 1.
int checkPassage(char* program, const QString& passage);
// kestrand --check-results FILE|URI: 0 when records can go there, else 2.
int checkResults(const QString& results);
// kestrand --slip RESULTS EXAM_ID OUT.pdf: 0 once the slip is written, else 2.
int writeSlip(char* program, const CommandLine& line);
// kestrand --sitting-new URI NAME PASSAGE [--room ROOM] [--roster FILE.csv]
// [--same-stretch]: the passage checked as --check checks it, the roster
// read, and the sitting made on the server with both; its id printed. 0,
// else 2, every bad row of the roster named.
int newSitting(char* program, const CommandLine& line);
// kestrand --sitting-start URI ID [--in SECONDS]: the moment printed. 0, else 2.
int startSitting(const CommandLine& line);
// kestrand --sitting-report URI ID [--pdf OUT.pdf]: one line per roster
// candidate printed, or the PDF written. 0, else 2.
int reportSitting(char* program, const CommandLine& line);
