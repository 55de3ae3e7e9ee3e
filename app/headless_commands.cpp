// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/headless_commands.h"

#include "app/offscreen_application.h"
#include "app/passage_check.h"
#include "app/passage_path.h"
#include "app/program_lines.h"
#include "app/sitting_lines.h"
#include "app/slip_export.h"
#include "fonts/fonts.h"
#include "input_codes/input_codes.h"
#include "printed/sitting_report_document.h"
#include "records/record_sink.h"
#include "records/roster.h"
#include "records/server_records.h"
#include "records/sitting_server.h"
#include "words/code_words.h"
#include "words/record_words.h"
#include "words/sitting_words.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs the commands that answer on the terminal and end in an exit status. Work that needs the
// fonts, such as checking a passage or writing a PDF, goes through runOffscreen(), whose
// application lives only while the lambda it is given runs; what must outlast it is captured by
// reference. The sitting commands get their server from sittingServer(), stop at the first server
// call that comes back empty, and let refused() turn the server's reason into a line and status 2.
// Their failures go to standard error, which leaves standard output to the answer, such as a new
// sitting's id.
const QString invigilatorRole = u"kestrand_invigilator"_s;

// The sittings of the server `uri` names; none, the reason printed, when the
// PostgreSQL plug-in cannot be used.
std::unique_ptr<records::SittingServer> sittingServer(const QString& uri)
{
    records::RecordProblem problem;
    records::ServerRecords* server = records::ServerRecords::loaded(uri, problem);
    if (server == nullptr) {
        printLine(stderr, RecordWords::problem(problem));
        return nullptr;
    }
    // The loaded ServerRecords is not deleted here; only the SittingServer obtained from it passes
    // into the caller's ownership.
    return server->sittings(uri);
}

// To be called straight after a server call has come back empty, since the reason is read from the
// server object and not from the call's result. It returns the status so that a caller can print
// and leave in one statement.
int refused(const records::SittingServer& server)
{
    printLine(stderr, SittingWords::refusal(server.refusal(), invigilatorRole));
    return 2;
}

}  // namespace

int checkPassage(char* program, const QString& passage)
{
    // passagePath() has to run inside the lambda: with no passage given it asks for the program's
    // folder, which needs the application object. The font test needs the application too.
    return runOffscreen(program, [&passage] {
        const PassageCheck check(passagePath(passage), &canDraw);
        printText(stdout, check.report());
        // An unusable passage is status 1 here, with its report still on standard output;
        // newSitting() answers the same finding with 2 on standard error.
        return check.usable() ? 0 : 1;
    });
}

int checkResults(const QString& results)
{
    // As an exam's start checks it.
    records::RecordProblem problem;
    // The sink is asked for only to learn whether it can be had: no record is handed to it, and it
    // is destroyed when the function returns.
    const std::unique_ptr<records::RecordSink> sink = records::checkedSink(results, problem);
    if (!sink) {
        printLine(stderr, RecordWords::problem(problem));
        return 2;
    }
    printLine(stdout, RecordWords::recordsCanGo(results));
    // A server that lacks sittings can still take plain records, so this adds a line and leaves
    // the status at 0.
    if (sink->lacksSittings())
        printLine(stdout, RecordWords::serverLacksSittings(results));
    return 0;
}

int writeSlip(char* program, const CommandLine& line)
{
    return runOffscreen(program, [&line] {
        const SlipExport slip(line.resultsPath, line.examId, line.pdfPath, line.centre);
        // One report serves both outcomes; written() picks the stream here and the status below.
        printLine(slip.written() ? stdout : stderr, slip.report());
        return slip.written() ? 0 : 2;
    });
}

int printCodes(const QString& text)
{
    int status = 0;
    // Goes by code points, not UTF-16 units, so that a character stored as a surrogate pair gets
    // one line and not two broken halves. White space is passed over, and an empty text prints
    // nothing and gives 0.
    for (const char32_t character : text.toUcs4()) {
        if (QChar::isSpace(character))
            continue;
        printText(stdout, CodeWords::line(character) + u'\n');
        // Only an ideograph counts as missing; another character without codes gets its line above
        // and leaves the status alone. The loop goes on after a miss, so each one is named.
        if (input_codes::InputCodes::isIdeograph(character) && input_codes::InputCodes::of(character).isEmpty()) {
            const QString shown = QString::fromUcs4(&character, 1);
            // At least four hexadecimal digits, padded with zeros, then upper case: 中 becomes
            // U+4E2D, while a character beyond FFFF keeps its five digits, as in U+20000.
            const QString codePoint = QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
            printLine(stderr, QStringLiteral("%1 %2 has no input codes (沒有「%1」的輸入碼)").arg(shown, codePoint));
            status = 1;
        }
    }
    return status;
}

// The order is passage, roster, server: nothing is made on the server until both files have been
// accepted, so a bad file leaves no half-prepared sitting behind.
int newSitting(char* program, const CommandLine& line)
{
    records::SittingPlan plan{.name = line.sittingName, .room = line.room, .sameStretch = line.sameStretch};
    // The check ends with the lambda, so the path and text it accepted are put into plan, which is
    // used after the offscreen application is gone. The path is made absolute, so that it does not
    // depend on the folder the command was run in.
    const int checked = runOffscreen(program, [&line, &plan] {
        const PassageCheck check(line.passagePath, &canDraw);
        if (!check.usable()) {
            printLine(stderr, check.refusal());
            return 2;
        }
        plan.passagePath = QFileInfo(line.passagePath).absoluteFilePath();
        plan.passage = check.passage();
        return 0;
    });
    if (checked != 0)
        return checked;
    // Without --roster this stays empty and its empty list of entries goes to create() as it is.
    records::Roster roster;
    if (!line.rosterPath.isEmpty()) {
        QFile file(line.rosterPath);
        if (!file.open(QIODevice::ReadOnly)) {
            printLine(stderr, SittingWords::rosterUnreadable(line.rosterPath, file.errorString()));
            return 2;
        }
        roster = records::readRoster(file.readAll());
        for (const records::RosterFault& fault : roster.faults)
            printLine(stderr, SittingWords::rosterFault(line.rosterPath, fault));
        // Every fault has been printed by now, so the whole file can be mended in one go. A single
        // bad row stops the command; the good rows are not used without it.
        if (!roster.faults.isEmpty())
            return 2;
    }
    const std::unique_ptr<records::SittingServer> server = sittingServer(line.resultsPath);
    if (!server)
        return 2;
    const std::optional<QUuid> made = server->create(plan, roster.entries);
    if (!made)
        return refused(*server);
    // The id stands alone on its line and without braces, ready to be passed to --sitting-start or
    // --sitting-report.
    printText(stdout, made->toString(QUuid::WithoutBraces) + u'\n');
    return 0;
}

int startSitting(const CommandLine& line)
{
    const std::unique_ptr<records::SittingServer> server = sittingServer(line.resultsPath);
    if (!server)
        return 2;
    // The delay goes to the server and the moment comes back from it, so the start does not hang
    // on this computer's clock.
    const std::optional<QDateTime> moment =
        server->start(QUuid::fromString(line.sittingId), std::chrono::milliseconds(line.startInMs));
    if (!moment)
        return refused(*server);
    // Qt's ISO format leaves the offset out of a plain local time, so the moment is given a fixed
    // offset first: at UTC+8, 01:00 UTC prints as 09:00:00.000+08:00. The offset is the one in
    // force at the start itself, not at the time of the command.
    printLine(stdout, u"sitting %1 starts at %2 on the server's clock (場次開始時間)"_s.arg(
                          line.sittingId,
                          moment->toOffsetFromUtc(moment->toLocalTime().offsetFromUtc()).toString(Qt::ISODateWithMs)));
    return 0;
}

// The state and the report are both fetched before anything is output, so a refusal of either
// leaves standard output empty and no PDF begun. Only the PDF uses the state, yet a refusal of it
// stops the text report too.
int reportSitting(char* program, const CommandLine& line)
{
    const std::unique_ptr<records::SittingServer> server = sittingServer(line.resultsPath);
    if (!server)
        return 2;
    const QUuid sitting = QUuid::fromString(line.sittingId);
    const std::optional<records::SittingState> state = server->state(sitting);
    if (!state)
        return refused(*server);
    const std::optional<QList<records::SittingReportLine>> report = server->report(sitting);
    if (!report)
        return refused(*server);
    if (line.pdfPath.isEmpty()) {
        QString text;
        for (const records::SittingReportLine& candidate : *report)
            text += sittingReportLine(candidate) + u'\n';
        printText(stdout, text);
        return 0;
    }
    // Only the PDF needs fonts and so an application; the text report above does without one. The
    // optionals are dereferenced inside because both were found filled before this point.
    return runOffscreen(program, [&line, &state, &report] {
        QString error;
        if (!SittingReportDocument::writePdf(*state, *report, line.centre, line.pdfPath, error)) {
            printLine(stderr, error);
            return 2;
        }
        return 0;
    });
}
