// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// records::PostgresqlSink on a private server (postgresql_sink_test.sh starts
// it and names it in the environment): each record one row whose fields are
// the results file's, a typed exam's among them, kept once however often it is sent; and every way a
// server named by --results cannot take records refused by check(), in words
// that name the server and the reason. A server that does not answer (its
// table locked, its processes stopped, a listener that never speaks) fails a
// call by its deadline, or at once when the sink is given up on, and the
// record sent again once it answers is kept once.

#include "exam_fixture.h"
#include "results_fixture.h"

#include "records/exam_record.h"
#include "records/exam_recorder.h"
#include "postgresql/postgresql_connection.h"
#include "postgresql/postgresql_sink.h"
#include "records/record_column.h"
#include "records/record_spool.h"
#include "records/results_file.h"
#include "records/results_source.h"
#include "words/note_words.h"
#include "words/record_words.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtTest>

#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

using Kind = records::RecordProblem::Kind;
using Column = records::RecordColumn;

// The PostgreSQL plug-in linked in: readResults() and the program's checks
// reach the server through it.
Q_IMPORT_PLUGIN(PostgresqlPlugin)

namespace {

QString port() { return qEnvironmentVariable("KESTRAND_TEST_PG_PORT"); }

QString labUri(const QString& database = QStringLiteral("exams"))
{
    return QStringLiteral("postgresql://lab@127.0.0.1:%1/%2").arg(port(), database);
}

// The administrator's view of the exams database: rows as text, one list of
// fields per row, or an empty list and a failed check.
QList<QStringList> adminRows(const char* query)
{
    const QByteArray conninfo = qgetenv("KESTRAND_TEST_PG_ADMIN");
    PGconn* connection = PQconnectdb(conninfo.constData());
    QList<QStringList> rows;
    if (PQstatus(connection) != CONNECTION_OK) {
        qWarning("admin: %s", PQerrorMessage(connection));
        PQfinish(connection);
        return rows;
    }
    PQsetClientEncoding(connection, "UTF8");
    PGresult* result = PQexec(connection, query);
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(result); ++r) {
            QStringList row;
            for (int c = 0; c < PQnfields(result); ++c)
                row.append(PQgetisnull(result, r, c) ? QStringLiteral("NULL")
                                                     : QString::fromUtf8(PQgetvalue(result, r, c)));
            rows.append(row);
        }
    } else if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        qWarning("admin: %s", PQerrorMessage(connection));
    }
    PQclear(result);
    PQfinish(connection);
    return rows;
}

// The fields of the record's row in the results file, each as a reader gets
// it back: one "'" dropped from a field that opens with it.
QStringList fileFields(const records::ExamRecord& record)
{
    QStringList fields;
    for (QByteArray field : csvFields(records::csvRow(record))) {
        if (field.startsWith('\''))
            field.remove(0, 1);
        fields.append(QString::fromUtf8(field));
    }
    return fields;
}

// What keeps the server from answering, while it lasts: the table locked by
// an administrator's psql session (BEGIN; LOCK TABLE), every process of the
// server stopped (SIGSTOP), or a listener that takes the connection and
// never speaks (started by postgresql_sink_test.sh). A lock or a stop ends
// by itself after `most` too, so that a sink that waits until it ends comes
// back, and fails the test, rather than holding it for ever.
class Stall {
public:
    enum class Kind { TableLocked, ServerStopped, SilentListener };

    Stall(Kind kind, std::chrono::seconds most) : kind_(kind)
    {
        if (kind_ == Kind::TableLocked) {
            holder_.start(QStringLiteral("psql"),
                          {u"-X"_qs, u"-q"_qs, u"-v"_qs, u"ON_ERROR_STOP=1"_qs, u"-d"_qs,
                           qEnvironmentVariable("KESTRAND_TEST_PG_ADMIN") + u" application_name=lock_holder"_qs,
                           u"-c"_qs, u"BEGIN"_qs, u"-c"_qs, u"LOCK TABLE exam_results IN ACCESS EXCLUSIVE MODE"_qs,
                           u"-c"_qs, QStringLiteral("SELECT pg_sleep(%1)").arg(most.count())});
            for (int look = 0; look < 500 && !holds_; ++look) {
                holds_ = adminRows("SELECT count(*) FROM pg_locks WHERE relation = 'exam_results'::regclass "
                                   "AND mode = 'AccessExclusiveLock' AND granted")
                         == QList<QStringList>{{u"1"_qs}};
                if (!holds_)
                    QThread::msleep(20);
            }
        } else if (kind_ == Kind::ServerStopped) {
            // The postmaster first, so that it starts no process meanwhile.
            const pid_t postmaster = postmasterPid();
            holds_ = postmaster > 0 && ::kill(postmaster, SIGSTOP) == 0;
            processes_ = serverProcesses(postmaster);
            for (const pid_t pid : processes_)
                holds_ = ::kill(pid, SIGSTOP) == 0 && holds_;
            resumer_ = std::thread([this, most] {
                std::unique_lock lock(mutex_);
                ending_.wait_for(lock, most, [this] { return ended_; });
                for (const pid_t pid : processes_)
                    ::kill(pid, SIGCONT);
            });
        } else {
            holds_ = !qEnvironmentVariableIsEmpty("KESTRAND_TEST_SILENT_PORT");
        }
    }
    ~Stall() { end(); }
    Stall(const Stall&) = delete;
    Stall& operator=(const Stall&) = delete;

    bool holds() const { return holds_; }

    void end()
    {
        if (kind_ == Kind::TableLocked && holder_.state() != QProcess::NotRunning) {
            adminRows("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'lock_holder'");
            holder_.waitForFinished(10000);
        } else if (resumer_.joinable()) {
            {
                const std::lock_guard lock(mutex_);
                ended_ = true;
            }
            ending_.notify_one();
            resumer_.join();
        }
    }

private:
    // The first line of the server's postmaster.pid.
    static pid_t postmasterPid()
    {
        QFile pidFile(qEnvironmentVariable("KESTRAND_TEST_PG_PID_FILE"));
        return pidFile.open(QIODevice::ReadOnly) ? pid_t(pidFile.readLine().trimmed().toInt()) : 0;
    }

    // The postmaster and its children, each of which leads a process group
    // of its own.
    static QList<pid_t> serverProcesses(pid_t postmaster)
    {
        QList<pid_t> processes{postmaster};
        for (const QString& entry : QDir(u"/proc"_qs).entryList(QDir::Dirs)) {
            QFile stat(u"/proc/"_qs + entry + u"/stat"_qs);
            if (entry.toInt() == 0 || !stat.open(QIODevice::ReadOnly))
                continue;
            // pid (command) state ppid ...
            const QByteArray line = stat.readAll();
            const QList<QByteArray> after = line.sliced(line.lastIndexOf(')') + 1).trimmed().split(' ');
            if (after.size() > 1 && after[1].toInt() == postmaster)
                processes.append(pid_t(entry.toInt()));
        }
        return processes;
    }

    Kind kind_;
    bool holds_ = false;
    QProcess holder_;
    QList<pid_t> processes_;
    std::thread resumer_;
    std::mutex mutex_;
    std::condition_variable ending_;
    bool ended_ = false;
};

// A record read without its board, given the board it was written with.
records::ExamRecord withBoard(records::ExamRecord record, const records::ExamRecord& written)
{
    record.expected = written.expected;
    record.answers = written.answers;
    return record;
}

}  // namespace

class TestPostgresqlSink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (port().isEmpty())
            QFAIL("no server named: run by postgresql_sink_test.sh, which starts one");
    }

    void init() { adminRows("DELETE FROM exam_results"); }

    void rowHoldsTheFileRecordsFields_data()
    {
        QTest::addColumn<records::ExamRecord>("record");
        QTest::addColumn<QString>("verdict");  // the boolean column as text
        // Appended as the recorder appends a record, or as the spool hands
        // over the row it kept (twice: a program that died after the insert,
        // before the spool let the row go).
        QTest::addColumn<bool>("kept");
        records::ExamRecord passed = plainRecord();
        QTest::newRow("passed") << passed << QStringLiteral("t") << false;
        QTest::newRow("passed, kept") << passed << QStringLiteral("t") << true;
        records::ExamRecord failed = plainRecord();
        failed.passed = false;
        failed.hits = 3;
        failed.examId = QUuid::createUuid();
        QTest::newRow("failed") << failed << QStringLiteral("f") << false;
        QTest::newRow("failed, kept") << failed << QStringLiteral("f") << true;
        records::ExamRecord abandoned = plainRecord();
        abandoned.status = records::ExamRecord::Status::Abandoned;
        abandoned.elapsed = std::chrono::milliseconds(61'950);
        abandoned.candidate.clear();
        abandoned.examId = QUuid::createUuid();
        QTest::newRow("abandoned") << abandoned << QStringLiteral("NULL") << false;
        QTest::newRow("abandoned, kept") << abandoned << QStringLiteral("NULL") << true;
        records::ExamRecord awkward = plainRecord();
        awkward.candidate = QStringLiteral("=HYPERLINK(\"x\"),'07'");
        awkward.seat = QStringLiteral("'A1\r\nB2");
        awkward.notes = QStringLiteral("貼上 1 次, \"拖放\" 0 次\n");
        awkward.answers[0] = QStringLiteral("a|b\\c");
        awkward.answers[1] = QString::fromUcs4(U"\U00020BB7");
        awkward.ended = QDateTime::fromString(QStringLiteral("2026-12-22T06:05:09Z"), Qt::ISODate);
        awkward.examId = QUuid::createUuid();
        QTest::newRow("awkward text") << awkward << QStringLiteral("t") << false;
        QTest::newRow("awkward text, kept") << awkward << QStringLiteral("t") << true;
        records::ExamRecord xPrompts = xPromptRecord();
        xPrompts.examId = QUuid::createUuid();
        QTest::newRow("a typed X and a blank under X prompts") << xPrompts << QStringLiteral("t") << false;
    }

    void rowHoldsTheFileRecordsFields()
    {
        QFETCH(records::ExamRecord, record);
        QFETCH(QString, verdict);
        QFETCH(bool, kept);
        records::PostgresqlSink sink(labUri());
        QVERIFY2(sink.check(), qPrintable(RecordWords::problem(sink.problem())));
        if (kept) {
            const QByteArray row = records::csvRow(record);
            const QString id = record.examId.toString(QUuid::WithoutBraces);
            for (int time = 0; time < 2; ++time)
                QVERIFY2(sink.appendOnce(row, id), qPrintable(RecordWords::problem(sink.problem())));
        } else {
            QVERIFY2(sink.append(record), qPrintable(RecordWords::problem(sink.problem())));
        }

        const QList<QStringList> rows = adminRows(
            "SELECT extract(epoch FROM ended)::bigint, candidate, passage_path, passage_offset, expected, answers, "
            "hits, speed, passed, extract(epoch FROM started)::bigint, seconds, status, seat, version, notes, "
            "exam_id FROM exam_results");
        QCOMPARE(rows.size(), 1);
        QStringList row = rows.first();
        const QStringList file = fileFields(record);
        QCOMPARE(row.size(), file.size());
        // The times as instants: the file writes the machine's offset.
        for (const Column time : {Column::Ended, Column::Started})
            QCOMPARE(field(row, time).toLongLong(),
                     QDateTime::fromString(field(file, time), Qt::ISODate).toSecsSinceEpoch());
        QCOMPARE(field(row, Column::Verdict), verdict);
        QCOMPARE(field(file, Column::Verdict), verdict == u"NULL" ? QString()
                                               : verdict == u"t"  ? u"合格"_qs
                                                                  : u"不合格"_qs);
        for (int k = 0; k < records::recordColumnCount; ++k) {
            const auto column = Column(k);
            if (column != Column::Ended && column != Column::Started && column != Column::Verdict)
                QCOMPARE(field(row, column), field(file, column));
        }
    }

    // What the labs inserted, read back by a reader's login as a summary
    // reads it: every field the file's, the times as instants, a typed "X"
    // and a blank under "X" prompts apart; a lab's own login may not read it.
    void readerGetsTheRecordsBack()
    {
        records::ExamRecord passed = plainRecord();
        records::ExamRecord abandoned = xPromptRecord();
        abandoned.status = records::ExamRecord::Status::Abandoned;
        abandoned.started = abandoned.started.addSecs(600);
        abandoned.examId = QUuid::createUuid();
        abandoned.notes = QStringLiteral("拒絕貼上 1 次, \"拖放\"");
        abandoned.answers[6] = QStringLiteral("a|b\\c");  // for a blank: as wrong, the count stays
        records::PostgresqlSink sink(labUri());
        QVERIFY2(sink.check(), qPrintable(RecordWords::problem(sink.problem())));
        QVERIFY(sink.append(abandoned));
        QVERIFY(sink.append(passed));

        records::RecordProblem problem;
        const QString teacher = QStringLiteral("postgresql://teacher@127.0.0.1:%1/exams").arg(port());
        for (const records::BoardReading board : {records::BoardReading::Read, records::BoardReading::Skipped}) {
            const std::optional<records::ResultsRead> read = records::readResults(teacher, problem, board);
            QVERIFY2(read, qPrintable(RecordWords::problem(problem)));
            QCOMPARE(read->unreadableRows, 0);
            QCOMPARE(read->records.size(), 2);
            const QList<records::ExamRecord> inserted{passed, abandoned};  // by start time
            for (qsizetype k = 0; k < inserted.size(); ++k) {
                const records::ExamRecord& got = read->records[k];
                QCOMPARE(got.ended.toSecsSinceEpoch(), inserted[k].ended.toSecsSinceEpoch());
                QCOMPARE(got.started.toSecsSinceEpoch(), inserted[k].started.toSecsSinceEpoch());
                QStringList gotFields =
                    records::recordFields(got.answers.isEmpty() ? withBoard(got, inserted[k]) : got);
                QStringList wanted = records::recordFields(inserted[k]);
                for (const Column time : {Column::Ended, Column::Started})
                    field(gotFields, time) = field(wanted, time);
                QCOMPARE(gotFields, wanted);
                QCOMPARE(got.answers.isEmpty(), board == records::BoardReading::Skipped);
            }
        }

        const std::optional<records::ResultsRead> one =
            records::readResults(teacher, problem, records::BoardReading::Read, QSet<QUuid>{abandoned.examId});
        QVERIFY(one);
        QCOMPARE(one->records.size(), 1);
        QCOMPARE(one->records[0].examId, abandoned.examId);
        QCOMPARE(one->records[0].answers, abandoned.answers);
        QCOMPARE(one->records[0].answers[0], QStringLiteral("X"));
        QCOMPARE(one->records[0].answers[1], QString());

        QVERIFY(!records::readResults(labUri(), problem));
        QCOMPARE(problem.kind, Kind::NotReader);
        QCOMPARE(problem.user, QStringLiteral("lab"));
        QVERIFY(RecordWords::problem(problem).contains(u"kestrand_reader"));
        QVERIFY(!records::readResults(labUri(QStringLiteral("empty")).replace(u"lab@"_qs, u"teacher@"_qs), problem));
        QCOMPARE(problem.kind, Kind::NoTable);
    }

    // A kept row cut short, or of another program, is refused and inserts
    // nothing.
    void aKeptRowNotWholeIsRefused_data()
    {
        QTest::addColumn<QByteArray>("row");
        const QByteArray whole = records::csvRow(plainRecord());
        QTest::newRow("cut short") << whole.chopped(10);
        QTest::newRow("without its line end") << whole.chopped(2);
        QTest::newRow("a column short") << whole.sliced(whole.indexOf(',') + 1);
        QTest::newRow("a quote left open") << QByteArray("\"a,b\r\n");
        QTest::newRow("empty") << QByteArray();
    }

    void aKeptRowNotWholeIsRefused()
    {
        QFETCH(QByteArray, row);
        records::PostgresqlSink sink(labUri());
        QVERIFY2(sink.check(), qPrintable(RecordWords::problem(sink.problem())));
        QVERIFY(!sink.appendOnce(row, plainRecord().examId.toString(QUuid::WithoutBraces)));
        QCOMPARE(sink.problem().kind, Kind::KeptUnreadable);
        QVERIFY(adminRows("SELECT exam_id FROM exam_results").isEmpty());
    }

    // One exam typed, recorded by one recorder to a results file and by
    // another to the server: the row holds the file's fields.
    void typedExamRowEqualsTheFilesRecord()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY(file.check());
        records::PostgresqlSink server(labUri());
        QVERIFY2(server.check(), qPrintable(RecordWords::problem(server.problem())));
        ExamFixture fixture(numberedPassage(1000).bytes, std::chrono::milliseconds(10), 0.5);
        const records::RecordOrigin origin{QStringLiteral("陳, \"小\"明"), QStringLiteral("=A1"),
                                           QStringLiteral("9.8.7")};
        QTemporaryDir spoolFolder;
        records::RecordSpool spool(spoolFolder.path());
        records::ExamRecorder toFile(fixture.exam, file, spool, origin, NoteWords::recordNotes());
        records::ExamRecorder toServer(fixture.exam, server, spool, origin, NoteWords::recordNotes());
        QSignalSpy fileWritten(&toFile, &records::ExamRecorder::recordWritten);
        QSignalSpy serverWritten(&toServer, &records::ExamRecorder::recordWritten);
        connect(&fixture.exam, &exam::Exam::stateChanged, this, [&](exam::Exam::State state) {
            if (state != exam::Exam::State::Running)
                return;
            fixture.exam.setAnswer(0, QString(fixture.exam.expected()[0]));
            fixture.exam.setAnswer(1, QStringLiteral("錯|\\"));
        });
        fixture.exam.start();
        QTRY_COMPARE_WITH_TIMEOUT(fileWritten.size(), 1, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(serverWritten.size(), 1, 10000);
        QCOMPARE(fileWritten.first().at(0).toBool(), true);
        QCOMPARE(serverWritten.first().at(0).toBool(), true);

        const QByteArray all = fileBytes(path);
        QVERIFY(all.startsWith(resultsFileStart()));
        QStringList fields;
        for (QByteArray field : csvFields(all.sliced(resultsFileStart().size()))) {
            if (field.startsWith('\''))
                field.remove(0, 1);
            fields.append(QString::fromUtf8(field));
        }
        QCOMPARE(fields.size(), 16);
        QCOMPARE(field(fields, Column::ExamId), fixture.exam.id().toString(QUuid::WithoutBraces));
        const QList<QStringList> rows = adminRows(
            "SELECT extract(epoch FROM ended)::bigint, candidate, passage_path, passage_offset, expected, answers, "
            "hits, speed, CASE passed WHEN true THEN '合格' WHEN false THEN '不合格' ELSE '' END, "
            "extract(epoch FROM started)::bigint, seconds, status, seat, version, notes, exam_id FROM exam_results");
        QCOMPARE(rows.size(), 1);
        const QStringList& row = rows.first();
        for (const Column time : {Column::Ended, Column::Started})
            QCOMPARE(field(row, time).toLongLong(),
                     QDateTime::fromString(field(fields, time), Qt::ISODate).toSecsSinceEpoch());
        for (int k = 0; k < records::recordColumnCount; ++k) {
            const auto column = Column(k);
            if (column != Column::Ended && column != Column::Started)
                QCOMPARE(field(row, column), field(fields, column));
        }
        QCOMPARE(field(row, Column::Candidate), origin.candidate);
        QCOMPARE(field(row, Column::Hits), u"1"_qs);
    }

    void recordSentAgainIsKeptOnce()
    {
        records::PostgresqlSink sink(labUri());
        QVERIFY(sink.check());
        const records::ExamRecord record = plainRecord();
        QVERIFY(sink.append(record));
        QVERIFY(sink.append(record));
        records::PostgresqlSink other(labUri());
        QVERIFY(other.check());
        QVERIFY(other.append(record));
        QCOMPARE(adminRows("SELECT count(*) FROM exam_results"), QList<QStringList>{{u"1"_qs}});
    }

    void brokenConnectionIsMadeAgain()
    {
        records::PostgresqlSink sink(labUri());
        QVERIFY(sink.check());
        records::ExamRecord record = plainRecord();
        QVERIFY(sink.append(record));
        const QList<QStringList> ended =
            adminRows("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = 'lab'");
        QCOMPARE(ended, QList<QStringList>{{u"t"_qs}});
        record.examId = QUuid::createUuid();
        QVERIFY2(sink.append(record), qPrintable(RecordWords::problem(sink.problem())));
        QCOMPARE(adminRows("SELECT count(*) FROM exam_results"), QList<QStringList>{{u"2"_qs}});
    }

    // A server that does not answer fails the append by its deadline, connect
    // included, with words that say how long it waited; given up on from
    // another thread, the append ends at once instead, and so does every
    // later one. Once the server answers again, the record sent again as
    // the spool sends it is kept once, whether the server put in the first
    // insert late (the stopped server's, read once it runs) or gave it up
    // itself (the locked table's, by the statement_timeout and lock_timeout
    // the sink asked of it).
    void stalledServerFailsInTime_data()
    {
        QTest::addColumn<Stall::Kind>("stall");
        QTest::addColumn<bool>("givenUp");  // from another thread, 300 ms in; else the 1.5 s deadline
        QTest::addColumn<Kind>("kind");
        QTest::newRow("table locked") << Stall::Kind::TableLocked << false << Kind::NoAnswer;
        QTest::newRow("server stopped") << Stall::Kind::ServerStopped << false << Kind::NoAnswer;
        QTest::newRow("listener silent") << Stall::Kind::SilentListener << false << Kind::Unreachable;
        QTest::newRow("table locked, given up") << Stall::Kind::TableLocked << true << Kind::GivenUp;
        QTest::newRow("server stopped, given up") << Stall::Kind::ServerStopped << true << Kind::GivenUp;
        QTest::newRow("listener silent, given up") << Stall::Kind::SilentListener << true << Kind::GivenUp;
    }

    void stalledServerFailsInTime()
    {
        using namespace std::chrono_literals;
        QFETCH(Stall::Kind, stall);
        QFETCH(bool, givenUp);
        QFETCH(Kind, kind);
        const bool silent = stall == Stall::Kind::SilentListener;
        const QString uri = silent ? QStringLiteral("postgresql://lab@127.0.0.1:%1/exams")
                                         .arg(qEnvironmentVariable("KESTRAND_TEST_SILENT_PORT"))
                                   : labUri();
        records::PostgresqlSink sink(uri);
        const std::chrono::milliseconds timeout = givenUp ? 10s : 1500ms;
        sink.setTimeout(timeout);
        // Connected and prepared while the server answers, as at start-up.
        QVERIFY2(silent || sink.check(), qPrintable(RecordWords::problem(sink.problem())));
        const records::ExamRecord record = plainRecord();

        Stall stalled(stall, 6s);
        QVERIFY(stalled.holds());
        QElapsedTimer clock;
        clock.start();
        std::thread giver;
        if (givenUp)
            giver = std::thread([&sink] {
                std::this_thread::sleep_for(300ms);
                sink.giveUp();
            });
        const bool appended = sink.append(record);
        const auto took = std::chrono::milliseconds(clock.elapsed());
        if (giver.joinable())
            giver.join();
        QVERIFY(!appended);
        QCOMPARE(sink.problem().kind, kind);
        const QString words = RecordWords::problem(sink.problem());
        const auto least = givenUp ? 300ms : timeout;
        QVERIFY2(took >= least && took < least + (givenUp ? 700ms : 1500ms),
                 qPrintable(QStringLiteral("%1 ms: %2").arg(took.count()).arg(words)));
        const QString server = uri.sliced(uri.indexOf(u'@') + 1);
        QVERIFY2(words.contains(givenUp ? uri : server), qPrintable(words));
        QVERIFY2(givenUp || words.contains(u"1.5 秒"_qs), qPrintable(words));
        if (givenUp) {
            clock.restart();
            QVERIFY(!sink.append(record));
            QCOMPARE(sink.problem().kind, Kind::GivenUp);
            QVERIFY(clock.elapsed() < 1000);
        }
        if (stall == Stall::Kind::TableLocked && !givenUp) {
            // The server gave up the insert too, by the limits the sink asked
            // of it, and its session ended with the connection the sink
            // dropped: nothing is left to put the row in once the lock goes.
            QTRY_COMPARE_WITH_TIMEOUT(adminRows("SELECT count(*) FROM pg_stat_activity WHERE usename = 'lab'"),
                                      QList<QStringList>{{u"0"_qs}}, 5000);
            stalled.end();
            QCOMPARE(adminRows("SELECT count(*) FROM exam_results"), QList<QStringList>{{u"0"_qs}});
        }
        stalled.end();
        if (silent)
            return;
        // A sink given up on stays so: the spool's next delivery is another
        // program's, or this one's next start.
        records::PostgresqlSink next(labUri());
        records::PostgresqlSink& again = givenUp ? next : sink;
        QVERIFY2(again.appendOnce(records::csvRow(record), record.examId.toString(QUuid::WithoutBraces)),
                 qPrintable(RecordWords::problem(again.problem())));
        QCOMPARE(adminRows("SELECT count(*) FROM exam_results"), QList<QStringList>{{u"1"_qs}});
    }

    // The connection's defaults, which a URI overrides: the TCP ones as
    // libpq holds them, the server's limits as the server holds them.
    void connectionDefaultsYieldToTheUri_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("idle");         // keepalives_idle
        QTest::addColumn<QByteArray>("userTimeout");  // tcp_user_timeout
        QTest::addColumn<QString>("statementTimeout");
        QTest::addColumn<QString>("lockTimeout");
        QTest::newRow("defaults") << QString() << QByteArray("10") << QByteArray("10000") << u"10s"_qs << u"10s"_qs;
        QTest::newRow("the URI's") << u"?keepalives_idle=60&tcp_user_timeout=30000&options=-c%20lock_timeout%3D3s"_qs
                                   << QByteArray("60") << QByteArray("30000") << u"0"_qs << u"3s"_qs;
    }

    void connectionDefaultsYieldToTheUri()
    {
        using namespace std::chrono_literals;
        QFETCH(QString, query);
        QFETCH(QByteArray, idle);
        QFETCH(QByteArray, userTimeout);
        QFETCH(QString, statementTimeout);
        QFETCH(QString, lockTimeout);
        records::PostgresqlConnection connection(labUri() + query, 10s);
        records::RecordProblem problem;
        QVERIFY2(connection.open(problem, QDeadlineTimer(10s)), qPrintable(RecordWords::problem(problem)));
        QMap<QByteArray, QByteArray> held;
        PQconninfoOption* options = PQconninfo(connection.handle());
        for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option)
            held[option->keyword] = option->val;
        PQconninfoFree(options);
        QCOMPARE(held["keepalives"], QByteArray("1"));
        QCOMPARE(held["keepalives_idle"], idle);
        QCOMPARE(held["tcp_user_timeout"], userTimeout);
        QCOMPARE(held["client_encoding"], QByteArray("UTF8"));
        for (const auto& [setting, value] :
             {std::pair{"statement_timeout", statementTimeout}, {"lock_timeout", lockTimeout}}) {
            const QByteArray show = QByteArray("SHOW ") + setting;
            const records::PostgresqlConnection::Result shown =
                connection.exec(show.constData(), QDeadlineTimer(10s), problem);
            QVERIFY2(shown, qPrintable(RecordWords::problem(problem)));
            QCOMPARE(QString::fromUtf8(PQgetvalue(shown.get(), 0, 0)), value);
        }
    }

    // The summary's read of a whole table too: by its deadline.
    void stalledServerFailsTheRead_data()
    {
        QTest::addColumn<Stall::Kind>("stall");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("table locked") << Stall::Kind::TableLocked << Kind::NoAnswer;
        QTest::newRow("server stopped") << Stall::Kind::ServerStopped << Kind::Unreachable;
    }

    void stalledServerFailsTheRead()
    {
        using namespace std::chrono_literals;
        QFETCH(Stall::Kind, stall);
        QFETCH(Kind, kind);
        const QString teacher = QStringLiteral("postgresql://teacher@127.0.0.1:%1/exams").arg(port());
        Stall stalled(stall, 6s);
        QVERIFY(stalled.holds());
        QElapsedTimer clock;
        clock.start();
        records::RecordProblem problem;
        QVERIFY(!records::readResults(teacher, problem, records::BoardReading::Read, std::nullopt, 1500ms));
        const qint64 took = clock.elapsed();
        QCOMPARE(problem.kind, kind);
        QCOMPARE(problem.path, teacher);
        QVERIFY2(took >= 1500 && took < 3000, qPrintable(QString::number(took)));
        QVERIFY2(RecordWords::problem(problem).contains(u"1.5 秒"_qs), qPrintable(RecordWords::problem(problem)));
    }

    void unusableServerIsRefused_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("named");  // what the words must hold
        const QString server = QStringLiteral("127.0.0.1:%1").arg(port());
        QTest::newRow("bad URI") << u"postgresql://lab@[::1/exams"_qs << Kind::BadUri
                                 << QStringList{u"postgresql://lab@[::1/exams"_qs, u"IPv6"_qs};
        QTest::newRow("password in URI") << QStringLiteral("postgresql://lab:secret@127.0.0.1:%1/exams").arg(port())
                                         << Kind::PasswordInUri
                                         << QStringList{
                                                u"~/.pgpass"_qs, u"passfile="_qs, u"PGPASSFILE"_qs,
                                                QStringLiteral("postgresql://lab:***@127.0.0.1:%1/exams").arg(port())};
        QTest::newRow("password as parameter")
            << QStringLiteral("postgres://lab@127.0.0.1:%1/exams?password=secret").arg(port()) << Kind::PasswordInUri
            << QStringList{u"~/.pgpass"_qs,
                           QStringLiteral("postgres://lab@127.0.0.1:%1/exams?password=***").arg(port())};
        QTest::newRow("unknown host") << u"postgresql://lab@no-such-host.invalid/exams"_qs << Kind::UnknownHost
                                      << QStringList{u"no-such-host.invalid"_qs};
        QTest::newRow("refused") << u"postgresql://lab@127.0.0.1:1/exams?connect_timeout=5"_qs << Kind::Unreachable
                                 << QStringList{u"127.0.0.1:1/exams"_qs, u"refused"_qs};
        QTest::newRow("wrong password") << QStringLiteral("postgresql://stale@127.0.0.1:%1/exams").arg(port())
                                        << Kind::WrongPassword << QStringList{server + u"/exams"_qs, u"stale"_qs};
        QTest::newRow("no password") << QStringLiteral("postgresql://nobody@127.0.0.1:%1/exams").arg(port())
                                     << Kind::NoPassword << QStringList{server, u"nobody"_qs};
        QTest::newRow("no such database")
            << labUri(u"nodb"_qs) << Kind::ServerRefused << QStringList{server + u"/nodb"_qs, u"nodb"_qs};
        QTest::newRow("no table") << labUri(u"empty"_qs) << Kind::NoTable
                                  << QStringList{server + u"/empty"_qs, u"exam_results"_qs};
        QTest::newRow("table not protected")
            << QStringLiteral("postgresql://owner@127.0.0.1:%1/exams").arg(port()) << Kind::Unprotected
            << QStringList{server + u"/exams"_qs, u"owner"_qs, u"DELETE"_qs};
        // Prepared as any login's insert is: only the rights tell them apart.
        QTest::newRow("a reader's login")
            << QStringLiteral("postgresql://teacher@127.0.0.1:%1/exams").arg(port()) << Kind::NotWriter
            << QStringList{server + u"/exams"_qs, u"teacher"_qs, u"資料表（沒有 INSERT 權限）"_qs,
                           u"GRANT kestrand_writer TO teacher;"_qs};
        QTest::newRow("a login that may insert a few columns")
            << QStringLiteral("postgresql://partial@127.0.0.1:%1/exams").arg(port()) << Kind::NotWriter
            << QStringList{u"partial"_qs, u"（沒有 INSERT 權限的欄位：candidate, passage_path, passage_offset"_qs,
                           u"notes）"_qs, u"GRANT kestrand_writer TO partial;"_qs};
        QTest::newRow("missing columns") << labUri(u"bare"_qs) << Kind::MissingColumn
                                         << QStringList{server + u"/bare"_qs, u"candidate"_qs};
    }

    void unusableServerIsRefused()
    {
        QFETCH(QString, uri);
        QFETCH(Kind, kind);
        QFETCH(QStringList, named);
        records::PostgresqlSink sink(uri);
        QVERIFY(!sink.check());
        const QString words = RecordWords::problem(sink.problem());
        QCOMPARE(sink.problem().kind, kind);
        QVERIFY2(!words.contains(u'\n'), qPrintable(words));
        for (const QString& name : named)
            QVERIFY2(words.contains(name), qPrintable(words));
        QVERIFY2(!words.contains(u"secret"_qs), qPrintable(words));
        QCOMPARE(sink.where(), uri);
    }
};

QTEST_MAIN(TestPostgresqlSink)
#include "test_postgresql_sink.moc"
