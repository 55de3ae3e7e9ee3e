// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results_fixture.h"
#include "small_file_system.h"
#include "window_fixture.h"

#include "records/exam_recorder.h"
#include "records/record_column.h"
#include "records/record_spool.h"
#include "records/results_file.h"
#include "words/note_words.h"
#include "words/record_words.h"
#include "window/record_failure_box.h"

#include <QDir>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using State = exam::Exam::State;
using records::ExamRecorder;
using Column = records::RecordColumn;

Q_DECLARE_METATYPE(exam::Integrity)

namespace {

// A whole exam in little more than a second.
constexpr std::chrono::milliseconds shortTick = 10ms;
// Generous: a loaded machine may take long over 120 short ticks.
constexpr int examTimeoutMs = 60000;

// The results file's size when the scored board is first painted.
class ScoredPaintWatch : public QObject {
public:
    ScoredPaintWatch(const exam::Exam& exam, QWidget* verdictBox, QString path) : exam_(exam), path_(std::move(path))
    {
        verdictBox->installEventFilter(this);
    }

    std::optional<qint64> fileSizeAtPaint;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && exam_.state() == State::Finished && !fileSizeAtPaint)
            fileSizeAtPaint = QFileInfo(path_).size();
        return false;
    }

private:
    const exam::Exam& exam_;
    QString path_;
};

// Who sat the exams of these tests, and where.
records::Sitting sitting(const QString& candidate)
{
    return {candidate, QStringLiteral("考場 3, 座位 07"), QStringLiteral("9.8.7")};
}

// The row the exam's end should have written; its time is read from `row` itself.
QByteArray expectedRow(const exam::Exam& exam, const exam::Score& score, const records::Sitting& sitting,
                       records::ExamRecord::Status status, const QByteArray& row)
{
    records::ExamRecord record;
    record.ended = QDateTime::fromString(QString::fromUtf8(row.left(row.indexOf(','))), Qt::ISODate);
    record.candidate = sitting.candidate;
    record.passagePath = exam.passagePath();
    record.offset = exam.offset();
    record.expected = exam.expected();
    for (const exam::ScoredCell& cell : score.cells)
        record.answers.append(cell.marked ? QString() : cell.text);
    record.hits = score.hits;
    record.speed = score.speed;
    record.passed = score.passed;
    record.started = exam.startedAt();
    record.elapsed = exam.elapsed();
    record.status = status;
    record.seat = sitting.seat;
    record.version = sitting.version;
    record.notes = NoteWords::integrity(exam.integrity());
    record.examId = exam.id();
    return records::csvRow(record);
}

// The rows of a results file the program made, none of whose fields holds a
// line end.
QByteArrayList rowsOf(const QByteArray& file)
{
    if (!file.startsWith(resultsFileStart()))
        return {};
    QByteArrayList rows = file.sliced(resultsFileStart().size()).split('\n');
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    for (QByteArray& row : rows)
        row += '\n';
    return rows;
}

// Each failure the recorder reports shown over the window, as the program
// shows it.
void showFailures(ExamRecorder& recorder, QWidget& window)
{
    QObject::connect(&recorder, &ExamRecorder::recordFailed, &window,
                     [&window, &recorder](const records::RecordFailure& failure) {
                         openRecordFailureBox(&window, recorder, failure);
                     });
}

QMessageBox* warningOver(QWidget& window)
{
    const auto boxes = window.findChildren<QMessageBox*>();
    return boxes.size() == 1 && boxes[0]->isVisible() ? boxes[0] : nullptr;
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

}  // namespace

class TestExamRecorder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // The record comes only once the scored board has been painted, and says
    // what the board shows.
    void recordsEachExamAfterTheScoredBoardIsPainted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        fixture.exam.setDraw([] { return 0.5; });
        const QString candidate = QStringLiteral("林, \"小\"華");
        ExamRecorder recorder(fixture.exam, file, spool, sitting(candidate), NoteWords::recordNotes());
        fixture.window.setSitting(sitting(candidate));
        showFailures(recorder, fixture.window);
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        QSignalSpy failed(&recorder, &ExamRecorder::recordFailed);
        std::optional<exam::Score> score;
        connect(&fixture.exam, &exam::Exam::finished, this, [&](const exam::Score& scored) { score = scored; });
        QVERIFY(fixture.show());

        // Typed as soon as the board is open: with ticks this short, a wait
        // for the reveal would see the whole exam go by.
        int round = 0;
        connect(&fixture.exam, &exam::Exam::stateChanged, this, [&](State state) {
            if (state != State::Running)
                return;
            fixture.parts.input().writeText(0, QString(fixture.exam.expected()[0]));
            fixture.parts.input().writeText(1, QStringLiteral("錯|\\"));
            fixture.parts.input().writeText(2 + round, QString(fixture.exam.expected()[2 + round]));
        });
        QByteArray rows;
        for (; round < 2; ++round) {
            ScoredPaintWatch watch(fixture.exam, fixture.parts.verdictBox(), path);
            const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
            fixture.parts.startButton()->click();
            QTRY_COMPARE_WITH_TIMEOUT(written.size(), round + 1, examTimeoutMs);
            QCOMPARE(written.last().at(0).toBool(), true);

            QVERIFY(watch.fileSizeAtPaint);
            QCOMPARE(*watch.fileSizeAtPaint, qint64(resultsFileStart().size() + rows.size()));
            const QByteArray all = fileBytes(path);
            QVERIFY(all.startsWith(resultsFileStart() + rows));
            const QByteArray row = all.sliced(resultsFileStart().size() + rows.size());
            QVERIFY(score);
            QCOMPARE(score->hits, 2);
            QCOMPARE(row, expectedRow(fixture.exam, *score, sitting(candidate), records::ExamRecord::Status::Completed,
                                      row));
            QCOMPARE(field(csvFields(row), Column::Status), "完成");
            // The slip 列印成績 prints is of this very record.
            QVERIFY(fixture.window.record());
            QCOMPARE(records::csvRow(*fixture.window.record()), row);
            const QDateTime ended = QDateTime::fromString(QString::fromUtf8(row.left(row.indexOf(','))), Qt::ISODate);
            QVERIFY2(ended >= started && ended <= QDateTime::currentDateTime(), row.constData());
            rows += row;
        }
        QCOMPARE(failed.size(), 0);
        QVERIFY(!warningOver(fixture.window));
    }

    // The disk filled up after the check: a box says this exam's record was
    // not written, where and why; the scored board stays.
    void aFailedRecordIsReportedAndTheBoardStays()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, spool, sitting(QStringLiteral("甲")), NoteWords::recordNotes());
        QSignalSpy failed(&recorder, &ExamRecorder::recordFailed);
        showFailures(recorder, fixture.window);
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        QVERIFY(fixture.show());
        fixture.parts.startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, examTimeoutMs);
        QCOMPARE(written.last().at(0).toBool(), false);
        QCOMPARE(failed.size(), 1);
        const auto failure = failed.last().at(0).value<records::RecordFailure>();
        QCOMPARE(failure.where, path);
        const records::RecordProblem& problem = failure.problem;
        QCOMPARE(problem.kind, records::RecordProblem::Kind::WriteFailed);
        QCOMPARE(problem.error, ENOSPC);
        const QString examId = fixture.exam.id().toString(QUuid::WithoutBraces);
        QCOMPARE(failure.keptIn, spool.folder() + u'/' + examId + QStringLiteral(".record"));
        QCOMPARE(fileBytes(failure.keptIn), path.toUtf8() + '\n' + records::csvRow(failure.record));
        QCOMPARE(failure.record.examId, fixture.exam.id());

        QMessageBox* box = warningOver(fixture.window);
        QVERIFY(box);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->windowTitle(), QStringLiteral("Kestrand"));
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY2(box->text().contains(QStringLiteral("沒有記錄")) && box->text().contains(path),
                 qPrintable(box->text()));
        for (const QString& shown :
             {qt_error_string(ENOSPC), QStringLiteral("磁碟已滿"), failure.keptIn, QStringLiteral("考生：甲"),
              sitting(QStringLiteral("甲")).seat, QStringLiteral("每分鐘 0 字"), QStringLiteral("評定：不合格"),
              failure.record.ended.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))})
            QVERIFY2(box->informativeText().contains(shown), qPrintable(shown + u'\n' + box->informativeText()));
        QCOMPARE(fixture.exam.state(), State::Finished);
        QVERIFY(fixture.parts.verdictBox()->isVisible());
        QCOMPARE(fixture.parts.verdictBox()->text(), QStringLiteral("不合格"));
        QCOMPARE(fixture.parts.resultBox()->text(), QStringLiteral("速度： 每分鐘0字"));
        for (int k = 0; k < exam::cellCount; ++k)
            QVERIFY2(fixture.parts.cell(k)->text() == u"X" && fixture.parts.cell(k)->isReadOnly(),
                     qPrintable(QString::number(k)));
        QVERIFY(fixture.parts.startButton()->isEnabled());

        // Tried again while the disk is still full: the box stays, and so
        // does the record.
        QSignalSpy waiting(&recorder, &ExamRecorder::keptWaiting);
        QSignalSpy delivered(&recorder, &ExamRecorder::keptDelivered);
        auto* retry = box->findChild<QAbstractButton*>(QStringLiteral("retry"));
        QVERIFY(retry);
        retry->click();
        QTRY_COMPARE(waiting.size(), 1);
        QCOMPARE(waiting.last().at(1).value<records::RecordProblem>().error, ENOSPC);
        QCOMPARE(delivered.size(), 0);
        QCOMPARE(warningOver(fixture.window), box);
        QVERIFY(QFileInfo::exists(failure.keptIn));

        // Room again: tried again, the record is delivered once and the box goes.
        QVERIFY(QFile::remove(path));
        retry->click();
        QTRY_VERIFY(!warningOver(fixture.window));
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(delivered.last().at(0).toString(), examId);
        QVERIFY(!QFileInfo::exists(failure.keptIn));
        QCOMPARE(rowsOf(fileBytes(path)), QByteArrayList{records::csvRow(failure.record)});

        // The next exam is recorded as any other.
        fixture.parts.startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, examTimeoutMs);
        QCOMPARE(written.last().at(0).toBool(), true);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(rowsOf(fileBytes(path)).size(), 2);
        QVERIFY(!warningOver(fixture.window));
    }

    // Faults on a real file system at the time-out: the box names the true
    // reason and shows the result, the spool keeps the record, and once the
    // fault is cleared "try again" delivers it, once.
    void aRecordRefusedByTheDiskIsKeptAndDeliveredOnce_data() { SmallFileSystem::addFaultRows(); }
    void aRecordRefusedByTheDiskIsKeptAndDeliveredOnce()
    {
        QFETCH(QString, fault);
        QFETCH(int, error);
        QFETCH(QString, reason);
        SmallFileSystem disk;
        if (!disk.mounted())
            QSKIP("mounting a small tmpfs needs root");
        QTemporaryDir dir;
        const QString folder = disk.filePath(QStringLiteral("班級"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/results.csv");
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, spool, sitting(QStringLiteral("戊")), NoteWords::recordNotes());
        QSignalSpy failed(&recorder, &ExamRecorder::recordFailed);
        QSignalSpy delivered(&recorder, &ExamRecorder::keptDelivered);
        showFailures(recorder, fixture.window);
        QVERIFY(disk.cause(fault, folder));
        QVERIFY(fixture.show());
        fixture.parts.startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, examTimeoutMs);

        const auto failure = failed.last().at(0).value<records::RecordFailure>();
        QCOMPARE(failure.problem.error, error);
        QCOMPARE(QFileInfo(failure.keptIn).dir().absolutePath(), spool.folder());
        QCOMPARE(fileBytes(failure.keptIn), path.toUtf8() + '\n' + records::csvRow(failure.record));
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = warningOver(fixture.window)));
        for (const QString& shown : {reason, qt_error_string(error), failure.keptIn, QStringLiteral("考生：戊"),
                                     QStringLiteral("每分鐘 0 字"), QStringLiteral("評定：不合格")})
            QVERIFY2(box->informativeText().contains(shown), qPrintable(shown + u'\n' + box->informativeText()));

        QVERIFY(disk.clear(fault, folder));
        auto* retry = box->findChild<QAbstractButton*>(QStringLiteral("retry"));
        QVERIFY(retry);
        retry->click();
        QTRY_VERIFY(!warningOver(fixture.window));
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(rowsOf(fileBytes(path)), QByteArrayList{records::csvRow(failure.record)});
        QVERIFY(spool.keptFor(path).isEmpty());

        // Asked again, there is nothing left to deliver.
        QSignalSpy waiting(&recorder, &ExamRecorder::keptWaiting);
        recorder.deliverKept();
        QTest::qWait(200);
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(waiting.size(), 0);
        QCOMPARE(rowsOf(fileBytes(path)), QByteArrayList{records::csvRow(failure.record)});
    }

    // Neither the results file nor the spool can keep the record: the box
    // says so plainly, keeps the result on screen, and offers no retry.
    void aRecordTheSpoolCannotKeepStaysOnScreen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY(QFile(dir.filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly));
        records::RecordSpool spool(dir.filePath(QStringLiteral("plain/kestrand")));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, spool, sitting(QStringLiteral("己")), NoteWords::recordNotes());
        QSignalSpy failed(&recorder, &ExamRecorder::recordFailed);
        showFailures(recorder, fixture.window);
        QVERIFY(fixture.show());
        fixture.parts.startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, examTimeoutMs);
        const auto failure = failed.last().at(0).value<records::RecordFailure>();
        QCOMPARE(failure.keptIn, QString());
        QCOMPARE(failure.keepError, ENOTDIR);
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = warningOver(fixture.window)));
        for (const QString& shown :
             {QStringLiteral("也無法暫存"), spool.folder(), qt_error_string(ENOTDIR),
              QStringLiteral("請現在把它抄下來"), QStringLiteral("考生：己"), QStringLiteral("評定：不合格")})
            QVERIFY2(box->informativeText().contains(shown), qPrintable(shown + u'\n' + box->informativeText()));
        QVERIFY(!box->findChild<QAbstractButton*>(QStringLiteral("retry")));
        QVERIFY(fixture.parts.verdictBox()->isVisible());
    }

    // The results file replaced after the check: the record goes to the file
    // at the path, and the recorder says that it is not the one checked.
    void aReplacedResultsFileIsSaid()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        QFile copy(dir.filePath(QStringLiteral("copy.csv")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QCOMPARE(copy.write(resultsFileStart()), resultsFileStart().size());
        copy.close();
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(copy.fileName(), path));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, spool, sitting(QStringLiteral("庚")), NoteWords::recordNotes());
        QSignalSpy changed(&recorder, &ExamRecorder::resultsFileChanged);
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        connect(&recorder, &ExamRecorder::resultsFileChanged, &fixture.window,
                [&fixture](const QString&, const records::RecordProblem& change) {
                    openResultsFileChangedBox(&fixture.window, change);
                });
        QVERIFY(fixture.show());
        fixture.parts.startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, examTimeoutMs);
        QCOMPARE(written.last().at(0).toBool(), true);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.last().at(0).toString(), path);
        QCOMPARE(changed.last().at(1).value<records::RecordProblem>().kind,
                 records::RecordProblem::Kind::ReplacedSinceCheck);
        QCOMPARE(rowsOf(fileBytes(path)).size(), 1);
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = warningOver(fixture.window)));
        QVERIFY2(box->text().contains(path) && box->text().contains(QStringLiteral("換成了另一個檔案")),
                 qPrintable(box->text()));
    }

    // Another program holds the file's lock: the window goes on answering
    // while the record waits for it, and the record is written once the lock
    // is let go.
    void theWindowAnswersWhileTheRecordWaitsForTheLock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        file.setLockTimeout(std::chrono::minutes(1));
        QLockFile held(path + QStringLiteral(".lock"));
        QVERIFY(held.lock());
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, spool, sitting(QStringLiteral("丙")), NoteWords::recordNotes());
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        QVERIFY(fixture.show());
        fixture.parts.startButton()->click();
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
        QCOMPARE(field(csvFields(rows[0]), Column::Verdict), "不合格");
    }

    // From its first prompt the exam is kept in the spool as 中斷, held as
    // this program's so that no delivery (its own or another program's)
    // takes it, and kept afresh with the answers; its final record takes its
    // place there before the file has it, and leaves the spool once written.
    void theRunningExamIsKeptUntilItsRecordIsWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        const QString folder = dir.filePath(QStringLiteral("spool"));
        records::RecordSpool spool(folder);
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        SpoolWatchingSink sink(file, folder);
        WindowFixture fixture(numberedPassage(1000).bytes, 25ms);
        ExamRecorder recorder(fixture.exam, sink, spool, sitting(QStringLiteral("辛")), NoteWords::recordNotes());
        recorder.setRefreshInterval(20ms);
        QSignalSpy kept(&recorder, &ExamRecorder::progressKept);
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        QVERIFY(fixture.show());
        QVERIFY(fixture.startAndReveal());
        const QString keptFile = folder + u'/' + fixture.exam.id().toString(QUuid::WithoutBraces) + u".record"_s;
        fixture.parts.input().writeText(0, QString(fixture.exam.expected()[0]));
        fixture.exam.noteRefusedPaste();
        const int keptBefore = int(kept.size());
        QTRY_VERIFY(kept.size() > keptBefore + 1);

        QByteArrayList fields = csvFields(keptRow(fileBytes(keptFile)));
        QCOMPARE(field(fields, Column::Status), "中斷");
        QCOMPARE(field(fields, Column::Verdict), "");
        QCOMPARE(field(fields, Column::Hits), "1");
        QVERIFY(field(fields, Column::Answers).startsWith(QString(fixture.exam.expected()[0]).toUtf8() + "|X|"));
        QVERIFY2(field(fields, Column::Notes).startsWith("程式在考試中途意外結束，作答是開考 ")
                     && field(fields, Column::Notes).endsWith("時保存的；拒絕貼上 1 次"),
                 field(fields, Column::Notes).constData());
        const QDateTime started = QDateTime::fromString(QString::fromUtf8(field(fields, Column::Started)), Qt::ISODate);
        const QDateTime ended = QDateTime::fromString(QString::fromUtf8(field(fields, Column::Ended)), Qt::ISODate);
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
        QCOMPARE(field(csvFields(rows[0]), Column::Status), "完成");
        QCOMPARE(keptRow(sink.keptAtAppend), rows[0]);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Kept no more once the exam is over.
        const int keptAtEnd = int(kept.size());
        QTest::qWait(100);
        QCOMPARE(kept.size(), keptAtEnd);
    }

    // The window closed in the very turn of the time-out: the record is
    // written all the same.
    void aRecordStillWaitingIsWrittenWhenTheRecorderGoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        auto recorder = std::make_unique<ExamRecorder>(fixture.exam, file, spool, sitting(QStringLiteral("乙")),
                                                       NoteWords::recordNotes());
        QSignalSpy written(recorder.get(), &ExamRecorder::recordWritten);
        // Connected after the recorder: runs once it has taken the record.
        connect(&fixture.exam, &exam::Exam::finished, this, [&] { recorder.reset(); });
        QVERIFY(fixture.show());
        fixture.parts.startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder, examTimeoutMs);
        QCOMPARE(written.size(), 0);
        const QByteArray all = fileBytes(path);
        QCOMPARE(all.count("\r\n"), 2);
        const QByteArrayList rows = rowsOf(all);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(field(csvFields(rows[0]), Column::Verdict), "不合格");
    }

    // The window closed mid-exam, and the program ends: the exam leaves one
    // row, 中止, scored as it stood and with no verdict, holding the answers
    // typed so far and what the invigilator should know. Closed with no exam
    // held, or after the time-out, it leaves no row of its own.
    void closingTheWindowLeavesOneRowPerStartedExam_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QByteArray>("status");  // empty: no row
        QTest::newRow("before any exam") << u"idle"_s << QByteArray();
        QTest::newRow("while the prompts are revealed") << u"revealing"_s << "中止"_ba;
        QTest::newRow("while the exam runs") << u"running"_s << "中止"_ba;
        QTest::newRow("after the time-out") << u"finished"_s << "完成"_ba;
    }
    void closingTheWindowLeavesOneRowPerStartedExam()
    {
        QFETCH(QString, when);
        QFETCH(QByteArray, status);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        WindowFixture fixture(numberedPassage(1000).bytes,
                              when == u"finished" ? shortTick : std::chrono::milliseconds(1s));
        fixture.exam.setDraw([] { return 0.25; });
        auto recorder = std::make_unique<ExamRecorder>(fixture.exam, file, spool, sitting(QStringLiteral("丁")),
                                                       NoteWords::recordNotes());
        QSignalSpy written(recorder.get(), &ExamRecorder::recordWritten);
        QSignalSpy abandoned(&fixture.exam, &exam::Exam::abandoned);
        // As the program does: the window's end is the program's, and the
        // recorder goes with it.
        connect(&fixture.window, &ExamWindow::ended, this, [&] { recorder.reset(); });
        QVERIFY(fixture.show());

        if (when == u"revealing") {
            fixture.parts.startButton()->click();
            QCOMPARE(fixture.exam.state(), State::Revealing);
        } else if (when == u"running") {
            QVERIFY(fixture.startAndReveal());
            fixture.parts.input().writeText(0, QString(fixture.exam.expected()[0]));
            fixture.parts.input().writeText(1, QStringLiteral("錯"));
            fixture.parts.input().writeText(2, QString(fixture.exam.expected()[2]));
            fixture.exam.noteRefusedPaste();
            fixture.exam.noteRefusedPaste();
            fixture.exam.noteRefusedCommit();
            QTest::qWait(300);
        } else if (when == u"finished") {
            fixture.parts.startButton()->click();
            QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, examTimeoutMs);
        }
        const QDateTime closed = QDateTime::currentDateTime();
        fixture.window.close();
        QVERIFY(!recorder);
        QCOMPARE(fixture.exam.state(), State::Stopped);

        const QByteArrayList rows = rowsOf(fileBytes(path));
        if (status.isEmpty()) {
            QCOMPARE(fileBytes(path), resultsFileStart());
            QCOMPARE(abandoned.size(), 0);
            return;
        }
        QCOMPARE(rows.size(), 1);
        const QByteArrayList fields = csvFields(rows[0]);
        QCOMPARE(fields.size(), 16);
        QCOMPARE(field(fields, Column::Status), status);
        QCOMPARE(field(fields, Column::Seat), "考場 3, 座位 07");
        QCOMPARE(field(fields, Column::Version), "9.8.7");
        QCOMPARE(field(fields, Column::ExamId), fixture.exam.id().toByteArray(QUuid::WithoutBraces));
        if (status == "完成") {
            QCOMPARE(abandoned.size(), 0);
            QVERIFY(!field(fields, Column::Verdict).isEmpty());
            return;
        }
        QCOMPARE(abandoned.size(), 1);
        const auto score = abandoned.first().at(0).value<exam::Score>();
        QCOMPARE(rows[0], expectedRow(fixture.exam, score, sitting(QStringLiteral("丁")),
                                      records::ExamRecord::Status::Abandoned, rows[0]));
        QCOMPARE(field(fields, Column::Verdict), "");
        const QDateTime ended = QDateTime::fromString(QString::fromUtf8(field(fields, Column::Ended)), Qt::ISODate);
        QVERIFY2(ended >= closed.addSecs(-1) && ended <= QDateTime::currentDateTime(),
                 field(fields, Column::Ended).constData());
        const double seconds = field(fields, Column::Seconds).toDouble();
        QVERIFY2(seconds >= 0.0 && seconds < 10.0, field(fields, Column::Seconds).constData());
        if (when == u"running") {
            QCOMPARE(score.hits, 2);
            QCOMPARE(field(fields, Column::Hits), "2");
            QCOMPARE(field(fields, Column::Answers).left(field(fields, Column::Answers).indexOf("|X")),
                     (QString(fixture.exam.expected()[0]) + u"|錯|"_s + fixture.exam.expected()[2]).toUtf8());
            QVERIFY2(seconds >= 0.3, field(fields, Column::Seconds).constData());
            QCOMPARE(field(fields, Column::Notes), "拒絕貼上 2 次；拒絕過長的輸入 1 次");
        } else {
            QCOMPARE(field(fields, Column::Answers), QByteArrayList(exam::cellCount, "X").join('|'));
        }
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
    }
    void notesSayWhatHappened()
    {
        QFETCH(exam::Integrity, integrity);
        QFETCH(QString, notes);
        QCOMPARE(NoteWords::integrity(integrity), notes);
    }
};

QTEST_MAIN(TestExamRecorder)
#include "test_exam_recorder.moc"
