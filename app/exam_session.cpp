// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/exam_session.h"

#include "app/passage_path.h"
#include "app/practice_runs.h"
#include "app/sitting_seat.h"
#include "app/program_lines.h"
#include "app/program_version.h"
#include "app/termination_signals.h"
#include "app/windowed_application.h"
#include "exam/exam.h"
#include "fonts/fonts.h"
#include "practice/history_path.h"
#include "practice/practice_settings.h"
#include "records/exam_recorder.h"
#include "records/record_sink.h"
#include "records/record_spool.h"
#include "records/event_sink.h"
#include "records/server_records.h"
#include "records/sitting_event_sink.h"
#include "records/sitting_listener.h"
#include "records/sitting_result_sink.h"
#include "records/sitting_server.h"
#include "records/server_uri.h"
#include "sound/sound_beeper.h"
#include "window/accessible_line_edit.h"
#include "window/exam_window.h"
#include "window/record_failure_box.h"
#include "window/sign_in_dialog.h"
#include "words/note_words.h"
#include "words/record_words.h"
#include "words/sitting_words.h"

#include <QApplication>
#include <QSysInfo>
#include <QUuid>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The window's title: the program's name, then the candidate when there is one.
QString windowTitle(const QString& candidate, bool practice)
{
    const QString program = practice ? QCoreApplication::translate("ExamSession", "Kestrand 練習")
                                     : QCoreApplication::translate("ExamSession", "Kestrand");
    return candidate.isEmpty() ? program
                               : QCoreApplication::translate("ExamSession", "%1 — %2").arg(program, candidate);
}

// The exams, in the application made for them.
int examsInWindow(const CommandLine& line, TerminationSignals& terminations)
{
    // The program ends when the window says so, with its status; not because
    // its last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // Before any window is made: a screen reader finds no answer cell or
    // read-only box of the program's that it can write into.
    AccessibleLineEdit::install();

    // A room's machines are told apart by their host names unless the
    // invigilator names the seats.
    const QString seat = line.seat.isEmpty() ? QSysInfo::machineHostName() : line.seat;

    // In a sitting the seat joins it first, and its server takes the
    // results, each checked there.
    std::unique_ptr<records::RecordSink> results;
    std::unique_ptr<records::SittingServer> sittingServer;
    std::unique_ptr<SittingSeat> sitting;
    records::ServerRecords* server = nullptr;
    QUuid id = QUuid::fromString(line.sittingId);
    if (!line.sittingId.isEmpty() || !line.room.isEmpty()) {
        records::RecordProblem problem;
        server = records::ServerRecords::loaded(line.resultsPath, problem);
        if (server == nullptr) {
            printLine(stderr, RecordWords::problem(problem));
            return 2;
        }
    }
    if (id.isNull() && !line.room.isEmpty()) {
        // The room's open sitting; with none, the exams are held as ever.
        const std::unique_ptr<records::SittingServer> sittings = server->sittings(line.resultsPath);
        if (const std::optional<QUuid> open = sittings->openSitting(line.room))
            id = *open;
        else
            printLine(stderr, SittingWords::refusal(sittings->refusal(), u"kestrand_writer"_s));
    }
    if (!id.isNull()) {
        // One server for each thread that calls it: the window's, the
        // events', the results'.
        sittingServer = server->sittings(line.resultsPath);
        // The window waits for these calls: a server that hangs holds it for
        // a few seconds at most.
        sittingServer->setTimeout(std::chrono::seconds(3));
        sitting = std::make_unique<SittingSeat>(
            *sittingServer, id, seat, server->listener(line.resultsPath, id),
            std::make_unique<records::SittingEventSink>(server->sittings(line.resultsPath), id, seat),
            records::EventSpool(records::RecordSpool::stateFolder(),
                                records::sittingSpoolName(line.resultsPath, id.toString(QUuid::WithoutBraces), seat)));
        QString refusal;
        if (!sitting->join(refusal)) {
            printLine(stderr, refusal);
            return 2;
        }
        results =
            std::make_unique<records::SittingResultSink>(server->sittings(line.resultsPath), line.resultsPath, id);
    }

    // Then the results file, before any window: no exam is held that nobody
    // can record.
    // The candidate's own history is made where it is kept the first time.
    if (line.practice && line.resultsPath == practice::historyPath())
        practice::makeHistoryFolder(line.resultsPath);
    if (!sitting && !line.resultsPath.isEmpty()) {
        records::RecordProblem problem;
        results = records::checkedSink(line.resultsPath, problem);
        const bool silent = problem.kind == records::RecordProblem::Kind::Unreachable
                            || problem.kind == records::RecordProblem::Kind::NoAnswer;
        if (!results && silent && records::isServerUri(line.resultsPath)) {
            // A server that does not answer now (down, stopped, its table
            // locked, or the network): the exam is held all the same, its
            // record kept in the spool and delivered once the server
            // answers; the table is checked then.
            printLine(stderr, RecordWords::serverDownAtStart(problem));
            results = records::serverSink(line.resultsPath, problem);
        }
        if (!results) {
            printLine(stderr, RecordWords::problem(problem));
            // Nor can what an earlier run kept for it go there.
            const records::RecordSpool spool(records::RecordSpool::stateFolder());
            if (const QList<records::RecordSpool::Kept> kept = spool.keptFor(line.resultsPath); !kept.isEmpty())
                printLine(stderr, RecordWords::recordsWaiting({line.resultsPath, int(kept.size()), kept.first().keptAt,
                                                               problem, 0, spool.folder()}));
            return 2;
        }
    }

    QString candidate = line.candidate;
    if (sitting && !line.signIn && !candidate.isEmpty()) {
        // In a sitting the candidate is named by the 准考證號, on its roster.
        QString refusal;
        if (!sitting->signIn(candidate, refusal)) {
            printLine(stderr, refusal);
            return 2;
        }
    } else if (line.signIn || sitting) {
        // Cancelled, the program ends before any exam, and so any record.
        SignInDialog signIn(candidate, seat);
        if (sitting)
            signIn.setNumberCheck([&sitting](const QString& number) -> std::optional<QString> {
                QString refusal;
                if (sitting->signIn(number, refusal))
                    return std::nullopt;
                return refusal;
            });
        QObject::connect(&terminations, &TerminationSignals::received, &signIn, &QDialog::reject);
        if (signIn.exec() != QDialog::Accepted)
            return 0;
        candidate = signIn.candidate();
    }
    // The window shows the number with the roster's name; the records and
    // slips name the candidate as the roster does.
    const QString title = sitting ? QStringLiteral("%1 %2").arg(candidate, sitting->candidateName()) : candidate;
    if (sitting)
        candidate = sitting->candidateName();

    exam::Exam exam(passagePath(line.passagePath));
    exam.setDrawableTest(&canDraw);
    SoundBeeper beeper;
    ExamWindow window(exam);
    beeper.follow(exam, window);
    window.setWindowTitle(windowTitle(title, line.practice));
    std::optional<PracticeRuns> practiceRuns;
    if (line.practice) {
        window.setPractice(practice::PracticeSettings::showsSpeed());
        practiceRuns.emplace(exam, window, line.resultsPath);
    }
    // The window's slips say the same as the records, written or not.
    const records::RecordOrigin origin{candidate, seat, programVersion()};
    window.setOrigin(origin);
    window.setCentre(line.centre);
    // Records that could not be written, by this run or an earlier one.
    records::RecordSpool spool(records::RecordSpool::stateFolder());
    std::optional<records::ExamRecorder> recorder;
    if (results) {
        recorder.emplace(exam, *results, spool, origin, NoteWords::recordNotes());
        window.setRecorder(*recorder);
        QObject::connect(&*recorder, &records::ExamRecorder::recordFailed, &window,
                         [&window, &recorder](const records::RecordFailure& failure) {
                             // Refused for good: said where it is logged too, this once.
                             if (failure.problem.isFinal())
                                 printLine(stderr, RecordWords::problem(failure.problem) + u' '
                                                       + RecordWords::recordKept(failure));
                             openRecordFailureBox(&window, *recorder, failure);
                         });
        // A record an earlier delivery kept, refused for good as it is
        // delivered: set aside, said once, where it is logged and seen.
        QObject::connect(&*recorder, &records::ExamRecorder::keptRefused, &window,
                         [&window, &recorder](const records::RecordFailure& failure) {
                             printLine(stderr,
                                       RecordWords::problem(failure.problem) + u' ' + RecordWords::recordKept(failure));
                             openRecordFailureBox(&window, *recorder, failure);
                         });
        // Said where it is seen and where it is logged: the rows missing from
        // the file are to be looked for.
        QObject::connect(&*recorder, &records::ExamRecorder::resultsFileChanged, &window,
                         [&window](const QString&, const records::RecordProblem& change) {
                             printLine(stderr, RecordWords::problem(change));
                             openResultsFileChangedBox(&window, change);
                         });
        // Logged, not shown: the candidate is mid-exam, and its record will
        // most likely be written at its end.
        QObject::connect(
            &*recorder, &records::ExamRecorder::progressNotKept, &window,
            [](const QString& folder, int error) { printLine(stderr, RecordWords::progressNotKept(folder, error)); });
        // Those an earlier run kept for this results file go first, oldest
        // first; what cannot go is said at every start, where it is logged
        // and where it is seen. Later deliveries' boxes are the records'.
        QObject::connect(&*recorder, &records::ExamRecorder::keptWaiting, &window,
                         [&window, &recorder](const records::WaitingRecords& waiting) {
                             if (waiting.delivery != 1)
                                 return;
                             printLine(stderr, RecordWords::recordsWaiting(waiting));
                             openRecordsWaitingBox(&window, &*recorder, waiting);
                         });
        recorder->deliverKept();
    }
    if (sitting)
        sitting->seat(exam, window);
    QObject::connect(&window, &ExamWindow::ended, qApp, &QCoreApplication::exit);
    // A shutdown, a logout or Ctrl+C ends the exam as a close does.
    QObject::connect(&terminations, &TerminationSignals::received, &window, &QWidget::close);
    window.showMaximized();
    // What an earlier run kept for other results waits for a run that
    // writes there: said at every start too, not delivered.
    for (records::WaitingRecords& waiting :
         spool.keptElsewhere(results ? line.resultsPath : QString(), results ? results->sitting() : QString())) {
        waiting.problem = {.kind = records::RecordProblem::Kind::OtherResults,
                           .path = waiting.where,
                           .detail = results ? line.resultsPath : QString()};
        printLine(stderr, RecordWords::recordsWaiting(waiting));
        openRecordsWaitingBox(&window, nullptr, waiting);
    }
    if (line.checkInput)
        window.openInputCheck();
    return QApplication::exec();
}

}  // namespace

int holdExams(int argc, char* argv[], const CommandLine& line)
{
    WindowedApplication application(argc, argv);
    return application.finish(examsInWindow(line, application.terminations()));
}
