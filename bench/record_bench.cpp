// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record of an exam, on the real window: the time from the time-out
// tick's timer event to the record written and flushed to the disk
// (ExamRecorder::recordWritten), median of 20 exams, with the file alone and
// with 32 other programs (record_appender) appending to it all the while.
// The record waits for the scored board's paint, so the time is split there:
// the tick to the last paint event of the scored board (the baseline of the
// whole), and that paint to the record, whose baseline is ResultsFile::append
// on the same file without a window, between the exams; its own baseline is
// one row written and fsynced with no lock, in the same folder. The ticks are
// shortened to 5 ms. Given a PostgreSQL URI, the same exams then record to
// that server: the time from the time-out tick to the row committed there,
// median and largest, alone and with 32 other programs inserting all the
// while, each against the results file's figure from the same run. Prints
// FIGURE lines; run it under an X server.
//
// Usage: record_bench APPENDER [FOLDER [URI]]  (FOLDER: where the results
// file goes, by default the current folder; a tmpfs would flush nothing.
// URI: a server set up from docs/postgresql/setup.sql, its password where
// libpq finds it)

#include "bench_window.h"
#include "exam_countdown.h"
#include "figures.h"
#include "results_fixture.h"
#include "records/exam_recorder.h"
#include "records/record_sink.h"
#include "records/record_spool.h"
#include "records/results_file.h"
#include "words/note_words.h"
#include "words/passage_words.h"
#include "words/record_words.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtPlugin>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// The PostgreSQL plug-in linked in: the server is reached through it, as the
// program reaches it.
Q_IMPORT_PLUGIN(PostgresqlPlugin)

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int rounds = 20;
constexpr int otherWriters = 32;

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Notes when each of the countdown's timer events arrives, before the timer
// handles it (the last one before the record is the time-out's), and when the
// last paint event of the scored board comes.
class Watch : public QObject {
public:
    explicit Watch(const exam::Exam& exam) : exam_(exam), countdown_(countdownOf(exam)) {}

    Clock::time_point lastTick;
    Clock::time_point lastPaint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched == countdown_)
            lastTick = Clock::now();
        else if (event->type() == QEvent::Paint && exam_.state() == exam::Exam::State::Finished)
            lastPaint = Clock::now();
        return false;
    }

private:
    const exam::Exam& exam_;
    const QTimer* countdown_;
};

struct Times {
    std::vector<double> bare;     // one row written and fsynced, no lock, between exams
    std::vector<double> append;   // ResultsFile::append between exams, no window
    std::vector<double> painted;  // time-out tick to the last paint of the scored board
    std::vector<double> written;  // time-out tick to the record written and flushed
    std::vector<double> record;   // that last paint to the record written and flushed
};

// One row appended and fsynced, as plainly as it can be.
double bareRowMs(const QString& path)
{
    const QByteArray row = records::csvRow(plainRecord());
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        qFatal("record_bench: cannot open %s", qPrintable(path));
    const Clock::time_point start = Clock::now();
    if (::write(descriptor, row.constData(), size_t(row.size())) != row.size() || ::fsync(descriptor) != 0)
        qFatal("record_bench: cannot write %s", qPrintable(path));
    const double ms = milliseconds(Clock::now() - start);
    ::close(descriptor);
    return ms;
}

// Every field a server's table needs but the exam id: record_appender
// --repeat gives each row it sends an id of its own.
QByteArray recordJson(const records::ExamRecord& record)
{
    QJsonArray answers;
    for (const QString& cell : record.answers)
        answers.append(cell);
    const QJsonObject object{
        {"ended", record.ended.toString(Qt::ISODate)},
        {"candidate", record.candidate},
        {"passagePath", record.passagePath},
        {"offset", qint64(record.offset)},
        {"expected", record.expected},
        {"answers", answers},
        {"hits", record.hits},
        {"speed", record.speed},
        {"passed", record.passed},
        {"started", record.started.toString(Qt::ISODate)},
        {"elapsedMs", qint64(record.elapsed.count())},
        {"abandoned", record.status == records::ExamRecord::Status::Abandoned},
        {"seat", record.seat},
        {"version", record.version},
        {"notes", record.notes},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

double largest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: record_bench APPENDER [FOLDER [URI]]\n");
        return 2;
    }
    const QString appender = arguments[1];
    QTemporaryDir folder(arguments.value(2, QStringLiteral(".")) + QStringLiteral("/record_bench-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("results.csv"));

    BenchWindow bench(numberedPassage(1000).bytes + "\r\n", 5ms);
    exam::Exam& exam = bench.exam();
    ExamWindow& window = bench.window();
    Watch watch(exam);
    // The countdown is the exam's own; it is only watched here.
    countdownOf(exam)->installEventFilter(&watch);
    app.installEventFilter(&watch);
    records::ResultsFile file(path);
    if (!file.check()) {
        std::fprintf(stderr, "record_bench: %s\n", qPrintable(RecordWords::problem(file.problem())));
        return 1;
    }
    // Unused on the healthy path this measures: the spool costs nothing there.
    records::RecordSpool spool(folder.filePath(QStringLiteral("spool")));
    Times times;
    QEventLoop loop;
    // One recorder at a time, as the program has, for the results file and
    // then for the server.
    std::optional<records::ExamRecorder> recorder;
    const auto recordTo = [&](records::RecordSink& sink) {
        recorder.reset();
        recorder.emplace(exam, sink, spool,
                         records::RecordOrigin{QStringLiteral("考生"), QStringLiteral("pc-07"), QStringLiteral("1.0")},
                         NoteWords::recordNotes());
        QObject::connect(&*recorder, &records::ExamRecorder::recordWritten, &loop, [&, to = &sink](bool ok) {
            const Clock::time_point written = Clock::now();
            times.painted.push_back(milliseconds(watch.lastPaint - watch.lastTick));
            times.written.push_back(milliseconds(written - watch.lastTick));
            times.record.push_back(milliseconds(written - watch.lastPaint));
            if (!ok) {
                std::fprintf(stderr, "record_bench: %s\n", qPrintable(RecordWords::problem(to->problem())));
                std::exit(1);
            }
            loop.quit();
        });
    };
    recordTo(file);
    window.showMaximized();

    QObject::connect(&exam, &exam::Exam::failed, [](const exam::PassageProblem& problem) {
        std::fprintf(stderr, "record_bench: %s\n", qPrintable(PassageWords::problem(problem)));
        std::exit(1);
    });
    // The baselines are taken between the exams, as far apart as the
    // records are: an fsync after a pause costs more than one of many in a row.
    const QString barePath = folder.filePath(QStringLiteral("bare.csv"));
    records::ResultsFile appendFile(path);  // the same file, with its lock, as the recorder's
    auto exams = [&] {
        times = {};
        for (int round = 0; round < rounds; ++round) {
            QTimer::singleShot(20ms, [&] { times.bare.push_back(bareRowMs(barePath)); });
            QTimer::singleShot(60ms, [&] {
                const Clock::time_point start = Clock::now();
                if (!appendFile.append(plainRecord()))
                    qFatal("record_bench: %s", qPrintable(RecordWords::problem(appendFile.problem())));
                times.append.push_back(milliseconds(Clock::now() - start));
            });
            QTimer::singleShot(100ms, bench.parts().startButton(), &QPushButton::click);
            loop.exec();
        }
        return times;
    };

    // One unmeasured exam: the first paint and the first record's costs.
    QTimer::singleShot(300ms, bench.parts().startButton(), &QPushButton::click);
    loop.exec();
    const Times alone = exams();

    // The others write the same kind of row where `to` (the appender's last
    // arguments) says, all the time, until stopped; the exams are timed once
    // all of them write.
    const auto withOthers = [&](const QStringList& to) {
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int w = 0; w < otherWriters; ++w) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(appender, QStringList{QStringLiteral("--repeat"), QStringLiteral("-1")} + to);
            if (!process->waitForStarted())
                qFatal("record_bench: cannot start %s", qPrintable(appender));
            records::ExamRecord record = plainRecord();
            record.candidate = QStringLiteral("其他 %1").arg(w);
            process->write(recordJson(record));
            process->closeWriteChannel();
            writers.push_back(std::move(process));
        }
        QEventLoop settle;
        QTimer::singleShot(500ms, &settle, &QEventLoop::quit);  // all of them writing
        settle.exec();
        const Times loaded = exams();
        for (auto& process : writers) {
            if (process->state() != QProcess::Running)
                qFatal("record_bench: a writer stopped early (exit status %d)", process->exitCode());
            process->terminate();
            process->waitForFinished();
        }
        return loaded;
    };
    const qint64 sizeBefore = QFileInfo(path).size();
    const Times loaded = withOthers({path});
    const qint64 othersRows = (QFileInfo(path).size() - sizeBefore) / records::csvRow(plainRecord()).size();
    std::fprintf(stderr, "record_bench: about %lld rows from the other writers meanwhile\n", othersRows);
    const auto recordFigure = [](const std::string& name, double value, std::optional<double> baseline = {}) {
        figure("record: " + name, value, "ms", "-", baseline);
    };
    recordFigure("one row written and fsynced, no lock (median of 20)", median(alone.bare));
    recordFigure("ResultsFile::append, no window: lock file, row, both flushed", median(alone.append),
                 median(alone.bare));
    recordFigure("time-out tick to the scored board painted", median(alone.painted));
    recordFigure("time-out tick to record written and flushed", median(alone.written), median(alone.painted));
    recordFigure("board painted to record written and flushed", median(alone.record), median(alone.append));
    recordFigure("32 others appending: ResultsFile::append, no window", median(loaded.append), median(alone.append));
    recordFigure("32 others appending: time-out tick to record written", median(loaded.written), median(alone.written));
    recordFigure("32 others appending: board painted to record written", median(loaded.record), median(loaded.append));
    recordFigure("32 others appending: board painted to record written, largest", largest(loaded.record));
    if (arguments.size() < 4)
        return 0;

    // The same exams on the server, checked as the program checks it at start.
    const QString uri = arguments[3];
    records::RecordProblem problem;
    const std::unique_ptr<records::RecordSink> server = records::checkedSink(uri, problem);
    if (!server) {
        std::fprintf(stderr, "record_bench: %s\n", qPrintable(RecordWords::problem(problem)));
        return 1;
    }
    recordTo(*server);
    QTimer::singleShot(100ms, bench.parts().startButton(), &QPushButton::click);  // unmeasured, as above
    loop.exec();
    const Times serverAlone = exams();
    const Times serverLoaded = withOthers({QStringLiteral("--check"), uri});
    // Against the results file's figures: a server is to take a record about
    // as soon as a file does, and with 32 others writing no later, since its
    // writers insert side by side where a file's wait for its lock.
    const auto serverFigure = [](const std::string& name, double value, const std::string& goal, double file) {
        figure("record: " + name, value, "ms", goal, file);
    };
    serverFigure("server: time-out tick to row committed (median of 20)", median(serverAlone.written), "<= 1.2x",
                 median(alone.written));
    serverFigure("server: time-out tick to row committed, largest", largest(serverAlone.written), "<= 1.5x",
                 largest(alone.written));
    serverFigure("server: board painted to row committed", median(serverAlone.record), "-", median(alone.record));
    serverFigure("server, 32 others inserting: time-out tick to row committed", median(serverLoaded.written), "<= 1x",
                 median(loaded.written));
    serverFigure("server, 32 others inserting: time-out tick to row committed, largest", largest(serverLoaded.written),
                 "<= 1x", largest(loaded.written));
    recorder.reset();  // before the server it writes to goes
    return 0;
}
