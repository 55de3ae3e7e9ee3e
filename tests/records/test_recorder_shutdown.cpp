// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "passage_fixture.h"

#include "exam/exam.h"
#include "exam/integrity.h"
#include "records/exam_recorder.h"
#include "records/record_sink.h"
#include "records/record_spool.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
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
            records::Sitting{QStringLiteral("王小明"), QStringLiteral("A1"), QStringLiteral("1")},
            [](const exam::Integrity&) { return QString(); });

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
            records::Sitting{QStringLiteral("王小明"), QStringLiteral("A1"), QStringLiteral("1")},
            [](const exam::Integrity&) { return QString(); });

        exam.start();
        exam.stop();
        QTRY_COMPARE_WITH_TIMEOUT(sink.started(), 1, 5000);
        recorder.reset();

        QCOMPARE(sink.statuses(), QList<Status>{Status::Abandoned});
        QVERIFY(!sink.handed().isEmpty());
        QCOMPARE(sink.written(), sink.handed());
    }
};

QTEST_GUILESS_MAIN(TestRecorderShutdown)
#include "test_recorder_shutdown.moc"
