// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/configuration.h"

#include <QString>
#include <QStringList>

// What the command line asks for: kestrand [OPTIONS] [PASSAGE].
struct CommandLine {
    enum class Action { Run, Help, Version, Refuse, Check, CheckResults, Slip, Summary };

    Action action = Action::Run;
    QString passagePath;  // PASSAGE as given (Run and Check); empty: data.txt beside the program
    QString resultsPath;  // --results, --check-results or --slip's RESULTS_SOURCE: FILE or a PostgreSQL URI; empty:
                          // no record is written
    QString examId;       // --slip's EXAM_ID, in lower case as the records write it
    QString pdfPath;      // --slip's OUT.pdf, or --summary's --pdf OUT.pdf (empty: the summary's window)
    QString candidate;    // --candidate NAME; empty when not given
    QString seat;         // --seat NAME; empty when not given (the host name is then used)
    QString sittingId;    // --sitting ID: the sitting the seat joins; empty: none
    QString centre;       // the configured centre's name, which heads slips and summaries; empty: none
    QString error;        // Refuse: the one-line reason, without the program's name
    bool unconfiguredSummary = false;  // Refuse: --summary's window asked for with no results given or configured
    // Before the first exam (Run):
    bool signIn = false;      // --sign-in: the candidate signs in, the name given as --candidate filled in
    bool checkInput = false;  // --check-input: 中文 is typed through the input method before 開始 is enabled
    QStringList sources;      // --summary's SOURCEs: results files and PostgreSQL URIs, in the order given
};

// Parses the arguments as given to the program (the program's own name
// first), before any application object exists: no display is needed.
// Qt's own options (-platform xcb, -style=fusion, -display :1, -reverse, ...)
// are accepted and left to the application, which reads them from argv; so
// single-dash words are whole option names, as Qt reads them, and -h and -v
// are the only short options. What the command line does not give is taken
// from `configuration`, checked as if given; an option whose key the
// system's file locks is refused.
CommandLine parseCommandLine(const QStringList& arguments, const Configuration& configuration = {});
// The same from the arguments as main() has them, each decoded as a file's
// name is (UTF-8); an argument that is not UTF-8 is refused, naming it:
// decoded, it would name another file than the one meant (Qt names files in
// UTF-8), and a record (UTF-8 text) could not say which it was. The
// program's own path, argv[0], is not read.
CommandLine parseArguments(int argc, const char* const argv[], const Configuration& configuration = {});
