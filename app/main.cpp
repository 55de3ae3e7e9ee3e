// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"
#include "app/configuration.h"
#include "app/display_failure.h"
#include "app/input_method_choice.h"
#include "app/passage_check.h"
#include "app/slip_export.h"
#include "app/summary_maker.h"
#include "app/summary_sources.h"
#include "app/termination_signals.h"
#include "exam/exam.h"
#include "plugins/program_plugin.h"
#include "records/exam_recorder.h"
#include "records/record_spool.h"
#include "records/results_file.h"
#include "records/record_sink.h"
#include "records/server_uri.h"
#include "window/destroyed_window_filter.h"
#include "window/exam_window.h"
#include "fonts/fonts.h"
#include "words/note_words.h"
#include "words/plugin_words.h"
#include "words/record_words.h"
#include "window/record_failure_box.h"
#include "window/sign_in_dialog.h"
#include "sound/sound_beeper.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QSysInfo>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Whether `name` has an owner on the session bus, asked on a connection of
// its own: there is no application yet, and none must be needed later.
bool onSessionBus(const QString& name)
{
    const QString connectionName = u"kestrand-input-method-probe"_s;
    bool owned = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                               u"org.freedesktop.DBus"_s, u"NameHasOwner"_s);
            call << name;
            // A bus that does not answer must not hold up the start for long.
            const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
            owned = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return owned;
}

// Qt reads QT_IM_MODULE when the application is made, so the choice is made
// before.
void chooseInputMethod(int argc, char* argv[])
{
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    InputMethodEnvironment environment;
    environment.imModule = qgetenv("QT_IM_MODULE");
    environment.platformArgument = platformArgument(arguments);
    environment.qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    environment.waylandDisplaySet = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    environment.sessionType = qgetenv("XDG_SESSION_TYPE");
    environment.xModifiers = qgetenv("XMODIFIERS");
    if (const QByteArray module = chosenInputMethod(environment, onSessionBus); !module.isEmpty())
        qputenv("QT_IM_MODULE", module);
}

void print(std::FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

// The passage lies beside the program unless one is given. A given one is
// named by its absolute path, in a report as in a record: a record read
// later, elsewhere, must still say which file it was.
QString passagePath(const QString& given)
{
    return given.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/data.txt")
                           : QFileInfo(given).absoluteFilePath();
}

// Where --results sends the records, once it has passed its check; none, the
// reason printed, when it has not.
std::unique_ptr<records::RecordSink> checkedResults(const QString& given)
{
    records::RecordProblem problem;
    std::unique_ptr<records::RecordSink> sink = records::checkedSink(given, problem);
    if (!sink)
        print(stderr, QStringLiteral("kestrand: %1\n").arg(RecordWords::problem(problem)));
    return sink;
}

// What `work` returns, run in a GUI application on Qt's offscreen platform,
// which needs no display, whatever platform the environment names: the
// fonts are asked and drawn there. A QApplication where widgets draw.
template <typename Application = QGuiApplication, typename Work>
int offscreen(char* program, Work work)
{
    char platformOption[] = "-platform";
    char offscreenPlatform[] = "offscreen";
    char* arguments[] = {program, platformOption, offscreenPlatform, nullptr};
    int count = 3;
    const Application app(count, arguments);
    return work();
}

// kestrand --check.
int checkPassage(char* program, const QString& given)
{
    return offscreen(program, [&given] {
        const PassageCheck check(passagePath(given), &canDraw);
        print(stdout, check.report());
        return check.usable() ? 0 : 1;
    });
}

// kestrand --slip.
int writeSlip(char* program, const CommandLine& line)
{
    return offscreen(program, [&line] {
        const SlipExport slip(line.resultsPath, line.examId, line.pdfPath);
        print(slip.written() ? stdout : stderr, QStringLiteral("kestrand: %1\n").arg(slip.report()));
        return slip.written() ? 0 : 2;
    });
}

// The summary plug-in, whose window and PDF are --summary's; none, the
// reason printed, when it cannot be used.
SummaryMaker* loadSummaryMaker()
{
    plugins::PluginProblem problem;
    auto* maker = plugins::ProgramPlugin(plugins::Plugin::Summary).instance<SummaryMaker>(problem);
    if (maker == nullptr)
        print(stderr, QStringLiteral("kestrand: %1\n").arg(PluginWords::problem(problem)));
    return maker;
}

// kestrand --summary ... --pdf: the histogram is a widget's.
int writeSummaryPdf(char* program, SummaryMaker& maker, const CommandLine& line, QList<records::ExamRecord> records)
{
    return offscreen<QApplication>(program, [&maker, &line, &records] {
        QApplication::setFont(designFont(QApplication::font().pointSizeF()));
        QString error;
        if (!maker.writePdf(std::move(records), line.sources, line.pdfPath, error)) {
            print(stderr, QStringLiteral("kestrand: %1\n").arg(error));
            return 2;
        }
        return 0;
    });
}

// kestrand --summary, in a window.
int showSummary(SummaryMaker& maker, SummarySources& summary, const CommandLine& line, TerminationSignals& terminations)
{
    // A table and charts side by side want the whole screen.
    const std::unique_ptr<QWidget> window = maker.window(summary.takeRecords(), line.sources, summary.notes());
    QObject::connect(&terminations, &TerminationSignals::received, window.get(), &QWidget::close);
    window->showMaximized();
    return QApplication::exec();
}

// The exams, one after another in one window, until it closes.
int holdExams(const CommandLine& line, TerminationSignals& terminations)
{
    // The program ends when the window says so, with its status; not because
    // its last window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    // Then the results file, before any window: no exam is held that nobody
    // can record.
    std::unique_ptr<records::RecordSink> results;
    if (!line.resultsPath.isEmpty()) {
        records::RecordProblem problem;
        results = records::checkedSink(line.resultsPath, problem);
        const bool silent = problem.kind == records::RecordProblem::Kind::Unreachable
                            || problem.kind == records::RecordProblem::Kind::NoAnswer;
        if (!results && silent && records::isServerUri(line.resultsPath)) {
            // A server that does not answer now (down, stopped, its table
            // locked, or the network): the exam is held all the same, its
            // record kept in the spool and delivered once the server
            // answers; the table is checked then.
            print(stderr, QStringLiteral("kestrand: %1\n").arg(RecordWords::serverDownAtStart(problem)));
            results = records::serverSink(line.resultsPath, problem);
        }
        if (!results) {
            print(stderr, QStringLiteral("kestrand: %1\n").arg(RecordWords::problem(problem)));
            return 2;
        }
    }

    // A room's machines are told apart by their host names unless the
    // invigilator names the seats.
    const QString seat = line.seat.isEmpty() ? QSysInfo::machineHostName() : line.seat;
    QString candidate = line.candidate;
    if (line.signIn) {
        // Cancelled, the program ends before any exam, and so any record.
        SignInDialog signIn(candidate, seat);
        QObject::connect(&terminations, &TerminationSignals::received, &signIn, &QDialog::reject);
        if (signIn.exec() != QDialog::Accepted)
            return 0;
        candidate = signIn.candidate();
    }

    exam::Exam exam(passagePath(line.passagePath));
    exam.setDrawableTest(&canDraw);
    SoundBeeper beeper;
    ExamWindow window(exam);
    beeper.follow(exam, window);
    window.setWindowTitle(windowTitle(candidate));
    // The window's slips say the same as the records, written or not.
    const records::Sitting sitting{candidate, seat, programVersion()};
    window.setSitting(sitting);
    // Records that could not be written, by this run or an earlier one.
    records::RecordSpool spool(records::RecordSpool::stateFolder());
    std::optional<records::ExamRecorder> recorder;
    if (results) {
        recorder.emplace(exam, *results, spool, sitting, NoteWords::recordNotes());
        QObject::connect(&*recorder, &records::ExamRecorder::recordFailed, &window,
                         [&window, &recorder](const records::RecordFailure& failure) {
                             openRecordFailureBox(&window, *recorder, failure);
                         });
        // Said where it is seen and where it is logged: the rows missing from
        // the file are to be looked for.
        QObject::connect(&*recorder, &records::ExamRecorder::resultsFileChanged, &window,
                         [&window](const QString&, const records::RecordProblem& change) {
                             print(stderr, QStringLiteral("kestrand: %1\n").arg(RecordWords::problem(change)));
                             openResultsFileChangedBox(&window, change);
                         });
        // Logged, not shown: the candidate is mid-exam, and its record will
        // most likely be written at its end.
        QObject::connect(
            &*recorder, &records::ExamRecorder::progressNotKept, &window, [](const QString& folder, int error) {
                print(stderr, QStringLiteral("kestrand: %1\n").arg(RecordWords::progressNotKept(folder, error)));
            });
        // Those an earlier run kept for this results file go first, oldest first.
        recorder->deliverKept();
    }
    QObject::connect(&window, &ExamWindow::ended, qApp, &QCoreApplication::exit);
    // A shutdown, a logout or Ctrl+C ends the exam as a close does.
    QObject::connect(&terminations, &TerminationSignals::received, &window, &QWidget::close);
    window.showMaximized();
    if (line.checkInput)
        window.checkInput();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    // The command line is read before any application object exists: --help,
    // --version and a refusal answer without a display (a QApplication cannot
    // be made without one), --check, --slip and --summary --pdf make an
    // application of their own that needs none, and the start with no
    // arguments pays only for this parse, no second application made and
    // destroyed. So are the configuration files, which the command line
    // overrides.
    const Configuration configuration = readConfiguration(systemConfigurationFile(), userConfigurationFile());
    const CommandLine line = parseArguments(argc, argv, configuration);
    if (line.action != CommandLine::Action::Help && line.action != CommandLine::Action::Version) {
        for (const QString& warning : configuration.warnings)
            print(stderr, QStringLiteral("kestrand: %1\n").arg(warning));
    }
    // A summary's sources are read before any display is asked for: one that
    // cannot be read is refused as a bad command line is.
    std::optional<SummarySources> summary;
    SummaryMaker* summaryMaker = nullptr;
    switch (line.action) {
    case CommandLine::Action::Help:
        print(stdout, helpText());
        return 0;
    case CommandLine::Action::Version:
        print(stdout, versionText());
        return 0;
    case CommandLine::Action::Refuse:
        print(stderr, QStringLiteral("kestrand: %1\n").arg(line.error) + helpHint());
        return 2;
    case CommandLine::Action::Check:
        return checkPassage(argv[0], line.passagePath);
    case CommandLine::Action::Slip:
        return writeSlip(argv[0], line);
    case CommandLine::Action::CheckResults:
        if (!checkedResults(line.resultsPath))
            return 2;
        print(stdout, QStringLiteral("kestrand: %1\n").arg(RecordWords::recordsCanGo(line.resultsPath)));
        return 0;
    case CommandLine::Action::Summary:
        summaryMaker = loadSummaryMaker();
        if (summaryMaker == nullptr)
            return 2;
        summary.emplace(line.sources);
        if (!summary->readable()) {
            print(stderr, QStringLiteral("kestrand: %1\n").arg(summary->refusal()));
            return 2;
        }
        for (const QString& note : summary->notes())
            print(stderr, QStringLiteral("kestrand: %1\n").arg(note));
        if (!line.pdfPath.isEmpty())
            return writeSummaryPdf(argv[0], *summaryMaker, line, summary->takeRecords());
        break;
    case CommandLine::Action::Run:
        break;
    }

    // Qt takes its own options from what comes before "--": what follows is
    // the passage, whatever it looks like.
    std::vector<char*> qtArguments(argv, argv + argc);
    for (std::size_t i = 1; i < qtArguments.size(); ++i) {
        if (std::strcmp(qtArguments[i], "--") == 0) {
            qtArguments.resize(i);
            break;
        }
    }
    int qtArgumentCount = int(qtArguments.size());
    qtArguments.push_back(nullptr);

    chooseInputMethod(qtArgumentCount, qtArguments.data());
    // The display first: without one the program ends, with status 2,
    // before any file is made or touched.
    std::optional<DisplayFailure> displayFailure(std::in_place);
    QApplication app(qtArgumentCount, qtArguments.data());
    displayFailure.reset();
    // The design's face for everything, at the size the platform gives: a
    // line edit lays out its first, empty, text in the application's font
    // before it takes the window's, and would open a face of its own for it.
    QApplication::setFont(designFont(QApplication::font().pointSizeF()));
    TerminationSignals terminations;
    DestroyedWindowFilter destroyedWindows;
    app.installNativeEventFilter(&destroyedWindows);
    const int status =
        summary ? showSummary(*summaryMaker, *summary, line, terminations) : holdExams(line, terminations);
    // Ended by a signal, the program says so as the signal would have, once
    // everything is recorded.
    terminations.endByTaken();
    return status;
}
