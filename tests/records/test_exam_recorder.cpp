// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam_fixture.h"
#include "results_fixture.h"

#include "exam/integrity.h"
#include "records/exam_recorder.h"
#include "records/record_column.h"
#include "records/record_spool.h"
#include "records/results_file.h"
#include "words/note_words.h"
#include "words/record_words.h"

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using State = exam::Exam::State;
using records::ExamRecorder;

// Lets notesSayWhatHappened() carry an Integrity in a test data column and fetch it back.
Q_DECLARE_METATYPE(exam::Integrity)

using Column = records::RecordColumn;
using records::field;

namespace {

// A whole exam in little more than a second.
constexpr std::chrono::milliseconds shortTick = 10ms;
// Generous: a loaded machine may take long over 120 short ticks.
constexpr int examTimeoutMs = 60000;

// The passage of these tests: a draw of 0.5 deals from character 425 on,
// one of 0.25 from 212 (the draw times the 850 places a deal may start at).
const NumberedPassage passage = numberedPassage(1000);

// Who sat the exams of these tests, and where.
records::RecordOrigin origin(const QString& candidate) { return {candidate, u"考場 3, 座位 07"_s, u"9.8.7"_s}; }

// Notes of the test's own for an exam that ended: a record says what the
// recorder was given.
records::RecordNotes invigilatorNotes()
{
    return {[](const exam::Integrity&) { return u"監考備註"_s; }, &NoteWords::interrupted};
}

// The answers field of a row whose cells are blank but for `typed`, each
// given as the file writes it.
QByteArray answersField(const QList<std::pair<int, QString>>& typed)
{
    QStringList cells(exam::cellCount, u"X"_s);
    for (const auto& [cell, text] : typed)
        cells[cell] = text;
    return cells.join(u'|').toUtf8();
}

QDateTime timeField(const QByteArray& field) { return QDateTime::fromString(QString::fromUtf8(field), Qt::ISODate); }

// The rows of a results file the program made, none of whose fields holds a
// line end.
QByteArrayList rowsOf(const QByteArray& file)
{
    // A file without the expected start yields no rows, so a damaged or missing header shows up as
    // a wrong row count.
    if (!file.startsWith(resultsFileStart()))
        return {};
    // After the start, "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece. The empty piece
    // is dropped and '\n' put back on the others, so each row can be compared byte for byte with
    // csvRow().
    QByteArrayList rows = file.sliced(resultsFileStart().size()).split('\n');
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    for (QByteArray& row : rows)
        row += '\n';
    return rows;
}

// A results file that, at each append, reads what the spool keeps for the
// record's exam: the record is to be there before the file has it.
class SpoolWatchingSink : public records::RecordSink {
public:
    SpoolWatchingSink(records::ResultsFile& file, QString spoolFolder)
        : file_(file), spoolFolder_(std::move(spoolFolder))
    {
    }
    bool append(const records::ExamRecord& record) override
    {
        keptAtAppend = fileBytes(spoolFolder_ + u'/' + record.examId.toString(QUuid::WithoutBraces) + u".record"_s);
        return file_.append(record);
    }
    bool appendOnce(const QByteArray& row, const QString& examId) override { return file_.appendOnce(row, examId); }
    std::optional<records::RecordProblem> takeChange() override { return file_.takeChange(); }
    const records::RecordProblem& problem() const override { return file_.problem(); }
    QString where() const override { return file_.where(); }
    void giveUp() override { file_.giveUp(); }

    QByteArray keptAtAppend;  // written on the recorder's thread, read once it has reported

private:
    records::ResultsFile& file_;
    QString spoolFolder_;
};

// The row a spool file keeps, after the line naming its results file.
QByteArray keptRow(const QByteArray& spoolFile) { return spoolFile.sliced(spoolFile.indexOf('\n') + 1); }

// A sitting's server that refuses every result for good, as one late or
// scored otherwise is, each offer counted; the running exam's record is
// looked for in the spool, kept for the sitting, as it is offered.
class RefusingServerSink : public records::RecordSink {
public:
    explicit RefusingServerSink(const records::RecordSpool& spool) : spool_(spool) {}
    bool append(const records::ExamRecord&) override { return refuse(); }
    bool appendOnce(const QByteArray&, const QString&) override { return refuse(); }
    std::optional<records::RecordProblem> takeChange() override { return std::nullopt; }
    const records::RecordProblem& problem() const override { return problem_; }
    QString where() const override { return u"postgresql://lab@db/exams"_s; }
    QString sitting() const override { return u"0b6f3c1e-2a44-4d0e-9a51-7c3e2f1d8b90"_s; }
    void giveUp() override {}

    int offered = 0;
    qsizetype keptPlain = 0;  // the most records kept for the server outside the sitting at an offer

private:
    bool refuse()
    {
        ++offered;
        keptPlain = std::max(keptPlain, spool_.keptFor(where()).size());
        problem_ = {.kind = records::RecordProblem::Kind::ResultRefused, .path = where(), .detail = u"score"_s};
        return false;
    }

    const records::RecordSpool& spool_;
    records::RecordProblem problem_;
};

}  // namespace

class TestExamRecorder : public QObject {
    Q_OBJECT
private slots:
    // Each scored exam leaves one row, appended after the rows before it,
    // that says what the exam was and how it was answered; the record the
    // recorder hands on at the time-out is that very row.
    void recordsEachScoredExam()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        ExamFixture fixture(passage.bytes, shortTick, 0.5);
        const QString candidate = u"林, \"小\"華"_s;
        ExamRecorder recorder(fixture.exam, file, spool, origin(candidate), invigilatorNotes());
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        QSignalSpy failed(&recorder, &ExamRecorder::recordFailed);
        QSignalSpy made(&recorder, &ExamRecorder::finalRecordMade);

        // Typed as soon as the board is open: with ticks this short, a wait
        // for the reveal would see the whole exam go by.
        int round = 0;
        connect(&fixture.exam, &exam::Exam::stateChanged, this, [&](State state) {
            if (state != State::Running)
                return;
            fixture.exam.setAnswer(0, QString(fixture.exam.expected()[0]));
            fixture.exam.setAnswer(1, u"錯|\\"_s);
            fixture.exam.setAnswer(2 + round, QString(fixture.exam.expected()[2 + round]));
        });
        const QString dealt = passage.text.mid(425, exam::cellCount);
        QByteArrayList before;
        for (; round < 2; ++round) {
            // To the second the times are written in.
            const QDateTime clicked = QDateTime::currentDateTime().addSecs(-1);
            fixture.exam.start();
            QTRY_COMPARE_WITH_TIMEOUT(written.size(), round + 1, examTimeoutMs);
            QCOMPARE(written.last().at(0).toBool(), true);

            const QByteArrayList rows = rowsOf(fileBytes(path));
            QCOMPARE(rows.size(), round + 1);
            QCOMPARE(rows.first(rows.size() - 1), before);
            const QByteArrayList fields = csvFields(rows.last());
            QCOMPARE(fields.size(), 16);
            QCOMPARE(field(fields, Column::Candidate), candidate.toUtf8());
            QCOMPARE(field(fields, Column::PassagePath), fixture.directory.passagePath().toUtf8());
            QCOMPARE(field(fields, Column::Offset), "425");
            QCOMPARE(field(fields, Column::Expected), dealt.toUtf8());
            QCOMPARE(field(fields, Column::Answers),
                     answersField({{0, dealt.first(1)}, {1, u"錯\\|\\\\"_s}, {2 + round, dealt.mid(2 + round, 1)}}));
            QCOMPARE(field(fields, Column::Hits), "2");
            QCOMPARE(field(fields, Column::Speed), "1");
            QCOMPARE(field(fields, Column::Verdict), "不合格");
            QCOMPARE(field(fields, Column::Status), "完成");
            QCOMPARE(field(fields, Column::Seat), "考場 3, 座位 07");
            QCOMPARE(field(fields, Column::Version), "9.8.7");
            QCOMPARE(field(fields, Column::Notes), "監考備註");
            QCOMPARE(field(fields, Column::ExamId), fixture.exam.id().toByteArray(QUuid::WithoutBraces));
            const QDateTime started = timeField(field(fields, Column::Started));
            const QDateTime ended = timeField(field(fields, Column::Ended));
            QVERIFY2(started >= clicked && started <= ended && ended <= QDateTime::currentDateTime(),
                     rows.last().constData());
            // 120 ticks of 10 ms at least, and the start and end a second's
            // rounding apart.
            const double seconds = field(fields, Column::Seconds).toDouble();
            QVERIFY2(seconds >= 1.2 && qAbs(started.secsTo(ended) - seconds) < 1.0,
                     field(fields, Column::Seconds).constData());

            QCOMPARE(made.size(), round + 1);
            QCOMPARE(records::csvRow(made.last().at(0).value<records::ExamRecord>()), rows.last());
            before = rows;
        }
        QCOMPARE(failed.size(), 0);
    }

    // From its first prompt the exam is kept in the spool as 中斷, held as
    // this program's so that no delivery (its own or another program's)
    // takes it, and kept afresh with the answers; its final record takes its
    // place there before the file has it, and leaves the spool once written.
    void theRunningExamIsKeptUntilItsRecordIsWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        const QString folder = dir.filePath(u"spool"_s);
        records::RecordSpool spool(folder);
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        SpoolWatchingSink sink(file, folder);
        ExamFixture fixture(passage.bytes, 25ms, 0.5);
        ExamRecorder recorder(fixture.exam, sink, spool, origin(u"辛"_s), NoteWords::recordNotes());
        recorder.setRefreshInterval(20ms);
        QSignalSpy kept(&recorder, &ExamRecorder::progressKept);
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        QVERIFY(fixture.startAndReveal());
        const QString keptFile = folder + u'/' + fixture.exam.id().toString(QUuid::WithoutBraces) + u".record"_s;
        fixture.exam.setAnswer(0, QString(fixture.exam.expected()[0]));
        fixture.exam.noteRefusedPaste();
        const int keptBefore = int(kept.size());
        QTRY_VERIFY(kept.size() > keptBefore + 1);

        QByteArrayList fields = csvFields(keptRow(fileBytes(keptFile)));
        QCOMPARE(field(fields, Column::Status), "中斷");
        QCOMPARE(field(fields, Column::Verdict), "");
        QCOMPARE(field(fields, Column::Hits), "1");
        QCOMPARE(field(fields, Column::Candidate), "辛");
        QVERIFY(field(fields, Column::Answers).startsWith(passage.text.mid(425, 1).toUtf8() + "|X|"));
        QVERIFY2(field(fields, Column::Notes).startsWith("程式在考試中途意外結束，作答是開考 ")
                     && field(fields, Column::Notes).endsWith("時保存的；拒絕貼上 1 次"),
                 field(fields, Column::Notes).constData());
        const QDateTime started = timeField(field(fields, Column::Started));
        const QDateTime ended = timeField(field(fields, Column::Ended));
        // To the second the times are written in.
        QVERIFY(qAbs(double(started.secsTo(ended)) - field(fields, Column::Seconds).toDouble()) < 1.0);
        const records::RecordSpool::Delivery delivery = records::RecordSpool(folder).deliver(file);
        QCOMPARE(delivery.delivered, QStringList());
        QVERIFY(!delivery.stopped);
        QCOMPARE(fileBytes(path), resultsFileStart());

        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, examTimeoutMs);
        QCOMPARE(written.first().at(0).toBool(), true);
        const QByteArrayList rows = rowsOf(fileBytes(path));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(csvFields(rows[0]).at(11), "完成");
        QCOMPARE(keptRow(sink.keptAtAppend), rows[0]);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Kept no more once the exam is over.
        const int keptAtEnd = int(kept.size());
        QTest::qWait(100);
        QCOMPARE(kept.size(), keptAtEnd);
    }

    // A sitting's result refused for good: kept for the sitting (never as a
    // plain record of its server) until offered, then set aside whole in
    // refused/, said once, and never offered again; one kept by an earlier
    // run and refused as it is delivered, likewise.
    void aResultRefusedForGoodIsSetAsideOnce()
    {
        QTemporaryDir dir;
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        RefusingServerSink sink(spool);
        records::ExamRecord earlier = plainRecord();
        earlier.examId = QUuid::createUuid();
        QVERIFY(!spool.keep(sink.where(), earlier, sink.sitting()).isEmpty());
        ExamFixture fixture(passage.bytes, shortTick, 0.5);
        ExamRecorder recorder(fixture.exam, sink, spool, origin(u"丙"_s), NoteWords::recordNotes());
        QSignalSpy failed(&recorder, &ExamRecorder::recordFailed);
        QSignalSpy refused(&recorder, &ExamRecorder::keptRefused);
        QSignalSpy waiting(&recorder, &ExamRecorder::keptWaiting);
        recorder.deliverKept();
        QTRY_COMPARE(refused.size(), 1);
        const auto setAsideOf = [&spool](const records::RecordFailure& failure, const records::ExamRecord& record) {
            const QString file =
                spool.refusedFolder() + u'/' + record.examId.toString(QUuid::WithoutBraces) + u".record"_s;
            return failure.setAside && failure.keptIn == file && failure.problem.detail == u"score"_s
                   && fileBytes(file).endsWith(records::csvRow(record));
        };
        QVERIFY(setAsideOf(refused.first().at(0).value<records::RecordFailure>(), earlier));

        fixture.exam.start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, examTimeoutMs);
        QCOMPARE(sink.keptPlain, 0);
        const auto failure = failed.first().at(0).value<records::RecordFailure>();
        QVERIFY(setAsideOf(failure, failure.record));
        QCOMPARE(failure.record.examId, fixture.exam.id());
        QVERIFY(spool.keptFor(sink.where(), sink.sitting()).isEmpty());

        recorder.deliverKept();
        QTest::qWait(200);
        QCOMPARE(sink.offered, 2);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(waiting.size(), 0);
    }

    // Another program holds the file's lock: the event loop goes on turning
    // while the record waits for it, and the record is written once the lock
    // is let go.
    void theEventLoopTurnsWhileTheRecordWaitsForTheLock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        file.setLockTimeout(std::chrono::minutes(1));
        QLockFile held(path + u".lock"_s);
        QVERIFY(held.lock());
        ExamFixture fixture(passage.bytes, shortTick, 0.5);
        ExamRecorder recorder(fixture.exam, file, spool, origin(u"丙"_s), NoteWords::recordNotes());
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        fixture.exam.start();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.exam.state(), State::Finished, examTimeoutMs);

        // Long after the record's turn, the event loop still turns.
        QTest::qWait(500);
        bool answered = false;
        QTimer::singleShot(0, this, [&] { answered = true; });
        QTRY_VERIFY(answered);
        QCOMPARE(written.size(), 0);

        held.unlock();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, examTimeoutMs);
        QCOMPARE(written.last().at(0).toBool(), true);
        const QByteArrayList rows = rowsOf(fileBytes(path));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(csvFields(rows[0]).at(8), "不合格");
    }

    // The program ends in the very turn of the time-out: the record is
    // written all the same.
    void aRecordStillWaitingIsWrittenWhenTheRecorderGoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        ExamFixture fixture(passage.bytes, shortTick, 0.5);
        auto recorder =
            std::make_unique<ExamRecorder>(fixture.exam, file, spool, origin(u"乙"_s), NoteWords::recordNotes());
        QSignalSpy written(recorder.get(), &ExamRecorder::recordWritten);
        // Connected after the recorder: runs once it has made the record.
        connect(&fixture.exam, &exam::Exam::finished, this, [&] { recorder.reset(); });
        fixture.exam.start();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder, examTimeoutMs);
        QCOMPARE(written.size(), 0);
        const QByteArray all = fileBytes(path);
        QCOMPARE(all.count("\r\n"), 2);
        const QByteArrayList rows = rowsOf(all);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(csvFields(rows[0]).at(8), "不合格");
    }

    // The exam stopped mid-way, as the window's close stops it, and the
    // program ends: the exam leaves one row, 中止, scored as it stood and
    // with no verdict, holding the answers typed so far and what the
    // invigilator should know. Stopped with no exam held, or after the
    // time-out, it leaves no row of its own.
    void stoppingLeavesOneRowPerStartedExam_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QByteArray>("status");  // empty: no row
        QTest::newRow("before any exam") << u"idle"_s << QByteArray();
        QTest::newRow("while the prompts are revealed") << u"revealing"_s << "中止"_ba;
        QTest::newRow("while the exam runs") << u"running"_s << "中止"_ba;
        QTest::newRow("after the time-out") << u"finished"_s << "完成"_ba;
    }
    void stoppingLeavesOneRowPerStartedExam()
    {
        QFETCH(QString, when);
        QFETCH(QByteArray, status);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        ExamFixture fixture(passage.bytes, when == u"finished" ? shortTick : std::chrono::milliseconds(1s), 0.25);
        auto recorder =
            std::make_unique<ExamRecorder>(fixture.exam, file, spool, origin(u"丁"_s), NoteWords::recordNotes());
        QSignalSpy written(recorder.get(), &ExamRecorder::recordWritten);
        QSignalSpy made(recorder.get(), &ExamRecorder::finalRecordMade);
        QSignalSpy abandoned(&fixture.exam, &exam::Exam::abandoned);

        const QString dealt = passage.text.mid(212, exam::cellCount);
        if (when == u"revealing") {
            fixture.exam.start();
            QCOMPARE(fixture.exam.state(), State::Revealing);
        } else if (when == u"running") {
            QVERIFY(fixture.startAndReveal());
            fixture.exam.setAnswer(0, dealt.first(1));
            fixture.exam.setAnswer(1, u"錯"_s);
            fixture.exam.setAnswer(2, dealt.mid(2, 1));
            fixture.exam.noteRefusedPaste();
            fixture.exam.noteRefusedPaste();
            fixture.exam.noteRefusedCommit();
            QTest::qWait(300);
        } else if (when == u"finished") {
            fixture.exam.start();
            QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, examTimeoutMs);
        }
        const QDateTime stopped = QDateTime::currentDateTime();
        const qsizetype madeBefore = made.size();
        fixture.exam.stop();
        QCOMPARE(made.size() - madeBefore, status == "中止" ? 1 : 0);
        recorder.reset();

        const QByteArrayList rows = rowsOf(fileBytes(path));
        if (status.isEmpty()) {
            QCOMPARE(fileBytes(path), resultsFileStart());
            QCOMPARE(abandoned.size(), 0);
            return;
        }
        QCOMPARE(rows.size(), 1);
        const QByteArrayList fields = csvFields(rows[0]);
        QCOMPARE(fields.size(), 16);
        QCOMPARE(field(fields, Column::Candidate), "丁");
        QCOMPARE(field(fields, Column::PassagePath), fixture.directory.passagePath().toUtf8());
        QCOMPARE(field(fields, Column::Offset), "212");
        QCOMPARE(field(fields, Column::Expected), dealt.toUtf8());
        QCOMPARE(field(fields, Column::Status), status);
        QCOMPARE(field(fields, Column::Seat), "考場 3, 座位 07");
        QCOMPARE(field(fields, Column::Version), "9.8.7");
        QCOMPARE(field(fields, Column::ExamId), fixture.exam.id().toByteArray(QUuid::WithoutBraces));
        QCOMPARE(records::csvRow(made.last().at(0).value<records::ExamRecord>()), rows[0]);
        if (status == "完成") {
            QCOMPARE(abandoned.size(), 0);
            QCOMPARE(field(fields, Column::Verdict), "不合格");
            return;
        }
        QCOMPARE(abandoned.size(), 1);
        QCOMPARE(field(fields, Column::Verdict), "");
        const QDateTime ended = timeField(field(fields, Column::Ended));
        QVERIFY2(ended >= stopped.addSecs(-1) && ended <= QDateTime::currentDateTime(),
                 field(fields, Column::Ended).constData());
        const double seconds = field(fields, Column::Seconds).toDouble();
        QVERIFY2(seconds >= 0.0 && seconds < 10.0, field(fields, Column::Seconds).constData());
        if (when == u"running") {
            QCOMPARE(field(fields, Column::Answers),
                     answersField({{0, dealt.first(1)}, {1, u"錯"_s}, {2, dealt.mid(2, 1)}}));
            QCOMPARE(field(fields, Column::Hits), "2");
            QCOMPARE(field(fields, Column::Speed), "1");
            QVERIFY2(seconds >= 0.3, field(fields, Column::Seconds).constData());
            QCOMPARE(field(fields, Column::Notes), "拒絕貼上 2 次；拒絕過長的輸入 1 次");
        } else {
            QCOMPARE(field(fields, Column::Answers), answersField({}));
            QCOMPARE(field(fields, Column::Hits), "0");
            QCOMPARE(field(fields, Column::Notes), "");
        }
    }

    // The disk filled up after the check: the failure says where and why,
    // and where the record is kept; asked to deliver while the disk is still
    // full, the record waits, and once there is room it is delivered, once.
    void aFailedRecordIsKeptUntilItCanBeDelivered()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(u"/dev/full"_s, path));
        ExamFixture fixture(passage.bytes, shortTick, 0.5);
        ExamRecorder recorder(fixture.exam, file, spool, origin(u"甲"_s), NoteWords::recordNotes());
        QSignalSpy failed(&recorder, &ExamRecorder::recordFailed);
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        QSignalSpy waiting(&recorder, &ExamRecorder::keptWaiting);
        QSignalSpy delivered(&recorder, &ExamRecorder::keptDelivered);
        fixture.exam.start();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, examTimeoutMs);
        QCOMPARE(written.last().at(0).toBool(), false);
        QCOMPARE(failed.size(), 1);
        const auto failure = failed.last().at(0).value<records::RecordFailure>();
        QCOMPARE(failure.where, path);
        QCOMPARE(failure.problem.kind, records::RecordProblem::Kind::WriteFailed);
        QCOMPARE(failure.problem.error, ENOSPC);
        const QString examId = fixture.exam.id().toString(QUuid::WithoutBraces);
        QCOMPARE(failure.keptIn, spool.folder() + u'/' + examId + u".record"_s);
        QCOMPARE(failure.keepError, 0);
        QCOMPARE(fileBytes(failure.keptIn), path.toUtf8() + '\n' + records::csvRow(failure.record));
        QCOMPARE(failure.record.examId, fixture.exam.id());
        QCOMPARE(failure.record.candidate, u"甲"_s);

        recorder.deliverKept();
        QTRY_COMPARE(waiting.size(), 1);
        const auto waits = waiting.last().at(0).value<records::WaitingRecords>();
        QCOMPARE(waits.where, path);
        QCOMPARE(waits.problem.error, ENOSPC);
        QCOMPARE(waits.count, 1);
        QCOMPARE(waits.since, QFileInfo(failure.keptIn).lastModified());
        QCOMPARE(delivered.size(), 0);
        QVERIFY(QFileInfo::exists(failure.keptIn));

        QVERIFY(QFile::remove(path));
        recorder.deliverKept();
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(delivered.last().at(0).toString(), examId);
        QVERIFY(!QFileInfo::exists(failure.keptIn));
        QCOMPARE(rowsOf(fileBytes(path)), QByteArrayList{records::csvRow(failure.record)});
        // Asked again, there is nothing left to deliver.
        recorder.deliverKept();
        QTest::qWait(200);
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(waiting.size(), 1);

        // The next exam is recorded as any other.
        fixture.exam.start();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, examTimeoutMs);
        QCOMPARE(written.last().at(0).toBool(), true);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(rowsOf(fileBytes(path)).size(), 2);
    }

    // Neither the results file nor the spool can keep the record: the
    // failure says both, and that nothing keeps it.
    void aRecordNeitherWrittenNorKeptIsSaid()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        QVERIFY(QFile(dir.filePath(u"plain"_s)).open(QIODevice::WriteOnly));
        records::RecordSpool spool(dir.filePath(u"plain/kestrand"_s));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(u"/dev/full"_s, path));
        ExamFixture fixture(passage.bytes, shortTick, 0.5);
        ExamRecorder recorder(fixture.exam, file, spool, origin(u"己"_s), NoteWords::recordNotes());
        QSignalSpy failed(&recorder, &ExamRecorder::recordFailed);
        fixture.exam.start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, examTimeoutMs);
        const auto failure = failed.last().at(0).value<records::RecordFailure>();
        QCOMPARE(failure.problem.error, ENOSPC);
        QCOMPARE(failure.keptIn, QString());
        QCOMPARE(failure.keepError, ENOTDIR);
        QCOMPARE(failure.spoolFolder, spool.folder());
        QCOMPARE(failure.record.examId, fixture.exam.id());
    }

    // The results file replaced after the check: the record goes to the file
    // at the path, and the recorder says that it is not the one checked.
    void aReplacedResultsFileIsSaid()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        QFile copy(dir.filePath(u"copy.csv"_s));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QCOMPARE(copy.write(resultsFileStart()), resultsFileStart().size());
        copy.close();
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(copy.fileName(), path));
        ExamFixture fixture(passage.bytes, shortTick, 0.5);
        ExamRecorder recorder(fixture.exam, file, spool, origin(u"庚"_s), NoteWords::recordNotes());
        QSignalSpy changed(&recorder, &ExamRecorder::resultsFileChanged);
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        fixture.exam.start();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, examTimeoutMs);
        QCOMPARE(written.last().at(0).toBool(), true);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.last().at(0).toString(), path);
        QCOMPARE(changed.last().at(1).value<records::RecordProblem>().kind,
                 records::RecordProblem::Kind::ReplacedSinceCheck);
        QCOMPARE(rowsOf(fileBytes(path)).size(), 1);
    }

    // The notes say in plain words what happened, each with its count or
    // time, and nothing when nothing did.
    void notesSayWhatHappened_data()
    {
        QTest::addColumn<exam::Integrity>("integrity");
        QTest::addColumn<QString>("notes");
        exam::Integrity integrity;
        QTest::newRow("nothing") << integrity << u""_s;
        integrity.refusedPastes = 2;
        QTest::newRow("pastes") << integrity << u"拒絕貼上 2 次"_s;
        integrity.refusedCommits = 1;
        QTest::newRow("pastes and a long commit") << integrity << u"拒絕貼上 2 次；拒絕過長的輸入 1 次"_s;
        integrity.inactive = 12'300ms;
        integrity.stalls = {10'000ms};
        integrity.suspended = 30'000ms;
        QTest::newRow("everything")
            << integrity
            << u"拒絕貼上 2 次；拒絕過長的輸入 1 次；視窗不在前景 12.3 秒；程式停頓 1 次共 10.0 秒；電腦睡眠 30.0 秒"_s;

        exam::Integrity one;
        one.refusedCommits = 1;
        QTest::newRow("a long commit") << one << u"拒絕過長的輸入 1 次"_s;
        one = {};
        one.inactive = 12'345ms;
        QTest::newRow("time elsewhere") << one << u"視窗不在前景 12.3 秒"_s;
        one.inactive = 30ms;
        QTest::newRow("a moment elsewhere") << one << u"視窗不在前景 不到 0.1 秒"_s;
        one = {};
        one.stalls = {1'500ms, 2'640ms};
        QTest::newRow("stalls, added up") << one << u"程式停頓 2 次共 4.1 秒"_s;
        one = {};
        one.suspended = 30'000ms;
        QTest::newRow("a suspend") << one << u"電腦睡眠 30.0 秒"_s;
        one = {};
        one.clockJumps = {3'600'000ms};
        QTest::newRow("the clock set forward") << one << u"電腦時鐘調快 3600.0 秒"_s;
        one.clockJumps = {-3'600'000ms};
        QTest::newRow("the clock set back") << one << u"電腦時鐘調慢 3600.0 秒"_s;
        one.clockJumps = {2'500ms, -2'500ms};
        one.suspended = 30'000ms;
        QTest::newRow("set forward and back, each said")
            << one << u"電腦睡眠 30.0 秒；電腦時鐘調快 2.5 秒；電腦時鐘調慢 2.5 秒"_s;
        one = {};
        one.refusedUntypedCommits = 3;
        one.refusedAccessibleWrites = 150;
        QTest::newRow("untyped commits and accessible writes")
            << one << u"拒絕未經打字的輸入法文字 3 次；拒絕經輔助功能寫入 150 次"_s;
        one = {};
        one.unverifiedCommits.add(25, 12'000ms);
        QTest::newRow("one unverified commit") << one << u"無法確認是打字的輸入法文字 1 次共 25 字（開考後 12.0 秒）"_s;
        one.unverifiedCommits.add(0, 13'000ms);
        one.unverifiedCommits.add(10, 50'340ms);
        QTest::newRow("unverified commits, the stretch they span")
            << one << u"無法確認是打字的輸入法文字 2 次共 35 字（開考後 12.0 秒至 50.3 秒）"_s;
        one = {};
        one.tooFast.add(1, 2'000ms);
        one.tooFast.add(148, 3'100ms);
        one.plainKeys.add(149, 3'100ms);
        QTest::newRow("machine-speed entry, plain keys")
            << one
            << u"快過人手的輸入 2 次共 149 字（開考後 2.0 秒至 3.1 秒）；不經輸入法的中文字 1 次共 149 字（開考後 3.1 秒）"_s;
    }
    void notesSayWhatHappened()
    {
        QFETCH(exam::Integrity, integrity);
        QFETCH(QString, notes);
        QCOMPARE(NoteWords::integrity(integrity), notes);
    }
};

QTEST_GUILESS_MAIN(TestExamRecorder)
#include "test_exam_recorder.moc"
