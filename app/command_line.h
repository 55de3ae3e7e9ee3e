// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/configuration.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for: kestrand [OPTIONS] [PASSAGE].
struct CommandLine {
    enum class Action {
        Run,
        Help,
        Version,
        Refuse,
        Check,
        CheckResults,
        Slip,
        Summary,
        Progress,
        Codes,
        SittingNew,
        SittingStart,
        SittingReport,
        Invigilate,
    };

    Action action = Action::Run;
    QString passagePath;  // PASSAGE as given (Run, Check and SittingNew); empty: data.txt beside the program
    QString resultsPath;  // --results, --check-results or --slip's RESULTS_SOURCE: FILE or a PostgreSQL URI; empty:
                          // no record is written; the sitting commands' and --invigilate's URI
    QString examId;       // --slip's EXAM_ID, in lower case as the records write it
    QString pdfPath;      // --slip's OUT.pdf, or --summary's or --sitting-report's --pdf OUT.pdf (empty: the
                          // summary's window, the report's lines)
    QString candidate;    // --candidate NAME; empty when not given
    QString seat;         // --seat NAME; empty when not given (the host name is then used)
    QString centre;       // the configured centre's name, which heads slips and summaries; empty: none
    QString error;        // Refuse: the one-line reason, without the program's name
    bool unconfiguredSummary = false;  // Refuse: --summary's window asked for with no results given or configured
    // Before the first exam (Run):
    bool signIn = false;      // --sign-in: the candidate signs in, the name given as --candidate filled in
    bool checkInput = false;  // --check-input: 中文 is typed through the input method before 開始 is enabled
    // A sitting's commands:
    QString sittingName;       // --sitting-new's NAME
    QString sittingId;         // --sitting's, --sitting-start's and --sitting-report's ID, in lower case
    QString room;              // --sitting-new's --room ROOM, else room= configured; empty: none
    QString rosterPath;        // --sitting-new's --roster FILE.csv; empty: none
    bool sameStretch = false;  // --sitting-new's --same-stretch
    int startInMs = 5000;      // --sitting-start's --in SECONDS, in milliseconds
    // --practice: the exams are the candidate's practice, kept in their history (resultsPath: --results as given,
    // else practice::historyPath(); the configured results are a lab's exams', not used). --progress reads the same.
    bool practice = false;
    QStringList sources;  // --summary's SOURCEs: results files and PostgreSQL URIs, in the order given
    QString text;         // --codes's TEXT: its arguments, one after another
};

// Why a name given on the command line (or in a file it names) is refused,
// or nothing: `whose` and `chinese` say whose name it is ("the candidate's
// name", "應試者名稱").
std::optional<QString> nameRefusal(const QString& name, const QString& whose, const QString& chinese);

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
