// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "passage_fixture.h"

#include "exam/exam.h"
#include "exam/integrity.h"
#include "records/exam_recorder.h"
#include "records/record_sink.h"
#include "records/record_spool.h"

#include <QLockFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using State = exam::Exam::State;
using Status = records::ExamRecord::Status;

namespace {

// A sink as slow as a share far away: each row goes in two writes, a while
// apart, so a recorder that goes without waiting for it leaves a row half
// written, and one that drops what it was handed leaves none.
class SlowSink : public records::RecordSink {
public:
    bool append(const records::ExamRecord& record) override
    {
        const QByteArray row = records::csvRow(record);
        {
            const QMutexLocker lock(&mutex_);
            handed_ += row;
            statuses_ << record.status;
            written_ += row.first(row.size() / 2);
        }
        ++started_;
        std::this_thread::sleep_for(300ms);
        const QMutexLocker lock(&mutex_);
        written_ += row.sliced(row.size() / 2);
        return true;
    }
    // Nothing is ever kept in the spool: every append succeeds.
    bool appendOnce(const QByteArray&, const QString&) override { return true; }
    std::optional<records::RecordProblem> takeChange() override { return std::nullopt; }
    const records::RecordProblem& problem() const override { return problem_; }
    QString where() const override { return QStringLiteral("slow sink"); }
    // The recorder here waits for every row: never asked to give up.
    void giveUp() override {}

    int started() const { return started_; }
    QByteArray handed() const
    {
        const QMutexLocker lock(&mutex_);
        return handed_;
    }
    QByteArray written() const
    {
        const QMutexLocker lock(&mutex_);
        return written_;
    }
    QList<Status> statuses() const
    {
        const QMutexLocker lock(&mutex_);
        return statuses_;
    }

private:
    mutable QMutex mutex_;
    QByteArray handed_;
    QByteArray written_;
    QList<Status> statuses_;
    std::atomic<int> started_ = 0;
    records::RecordProblem problem_;
};

// A sink whose every append waits, as on a server that no longer answers,
// until it is given up on.
class HungSink : public records::RecordSink {
public:
    bool append(const records::ExamRecord&) override
    {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return givenUp_; });
        return false;
    }
    bool appendOnce(const QByteArray&, const QString&) override { return append(records::ExamRecord()); }
    std::optional<records::RecordProblem> takeChange() override { return std::nullopt; }
    const records::RecordProblem& problem() const override { return problem_; }
    QString where() const override { return QStringLiteral("postgresql://nobody.invalid/exams"); }
    void giveUp() override
    {
        const std::lock_guard lock(mutex_);
        givenUp_ = true;
        changed_.notify_all();
    }

    bool givenUp() const
    {
        const std::lock_guard lock(mutex_);
        return givenUp_;
    }
    void waitForAppend()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_ > 0; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool givenUp_ = false;
    records::RecordProblem problem_;
};

// Records without notes: the rows are all these tests look at.
records::RecordNotes noNotes()
{
    return {[](const exam::Integrity&) { return QString(); },
            [](const exam::Integrity&, std::chrono::milliseconds) { return QString(); }};
}

}  // namespace

class TestRecorderShutdown : public QObject {
    Q_OBJECT
private slots:
    // The window closes while one record is being written and the next
    // waits behind it: the recorder goes only once both are written whole.
    void goesOnlyOnceEveryRecordIsWritten()
    {
        ProgramDirectory directory;
        directory.write(numberedPassage(400).bytes);
        exam::Exam exam(directory.passagePath());
        exam.setTickInterval(5ms);
        SlowSink sink;
        QTemporaryDir spoolFolder;
        records::RecordSpool spool(spoolFolder.path());
        auto recorder = std::make_unique<records::ExamRecorder>(
            exam, sink, spool,
            records::RecordOrigin{QStringLiteral("王小明"), QStringLiteral("A1"), QStringLiteral("1")}, noNotes());

        exam.start();
        QTRY_COMPARE_WITH_TIMEOUT(exam.state(), State::Finished, 30000);
        // The scored exam's record is being written...
        QTRY_COMPARE_WITH_TIMEOUT(sink.started(), 1, 5000);
        // ...when the next exam is abandoned as the window closes.
        exam.start();
        QCOMPARE(exam.state(), State::Revealing);
        exam.stop();
        recorder.reset();

        QCOMPARE(sink.statuses(), (QList<Status>{Status::Completed, Status::Abandoned}));
        QCOMPARE(sink.written(), sink.handed());
        QCOMPARE(sink.handed().count("\r\n"), 2);
    }

    // Closed in the middle of the only record's write: written whole.
    void waitsForTheRecordBeingWritten()
    {
        ProgramDirectory directory;
        directory.write(numberedPassage(400).bytes);
        exam::Exam exam(directory.passagePath());
        SlowSink sink;
        QTemporaryDir spoolFolder;
        records::RecordSpool spool(spoolFolder.path());
        auto recorder = std::make_unique<records::ExamRecorder>(
            exam, sink, spool,
            records::RecordOrigin{QStringLiteral("王小明"), QStringLiteral("A1"), QStringLiteral("1")}, noNotes());

        exam.start();
        exam.stop();
        QTRY_COMPARE_WITH_TIMEOUT(sink.started(), 1, 5000);
        recorder.reset();

        QCOMPARE(sink.statuses(), QList<Status>{Status::Abandoned});
        QVERIFY(!sink.handed().isEmpty());
        QCOMPARE(sink.written(), sink.handed());
    }

    // A sink that never answers holds the close for a few seconds at most:
    // it is given up on, and the record of the exam it held is in the spool
    // for the next start.
    void givesUpOnASinkThatDoesNotAnswer()
    {
        ProgramDirectory directory;
        directory.write(numberedPassage(400).bytes);
        exam::Exam exam(directory.passagePath());
        HungSink sink;
        QTemporaryDir spoolFolder;
        records::RecordSpool spool(spoolFolder.path());
        auto recorder = std::make_unique<records::ExamRecorder>(
            exam, sink, spool,
            records::RecordOrigin{QStringLiteral("王小明"), QStringLiteral("A1"), QStringLiteral("1")}, noNotes());
        recorder->setCloseWait(100ms);

        exam.start();
        exam.stop();
        sink.waitForAppend();
        recorder.reset();

        QVERIFY(sink.givenUp());
        const QList<records::RecordSpool::Kept> kept = spool.keptFor(sink.where());
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].examId, exam.id().toString(QUuid::WithoutBraces));
        QVERIFY(kept[0].row.contains(",中止,"));
        // Not held any more: the next start's delivery takes it.
        QVERIFY(records::RecordSpool(spoolFolder.path()).hold(exam.id()));
    }
};

QTEST_GUILESS_MAIN(TestRecorderShutdown)
#include "test_recorder_shutdown.moc"
