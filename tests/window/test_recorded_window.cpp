// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results_fixture.h"
#include "small_file_system.h"
#include "window_fixture.h"

#include "records/exam_recorder.h"
#include "records/record_spool.h"
#include "records/results_file.h"
#include "window/record_failure_box.h"
#include "words/note_words.h"
#include "words/record_words.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <optional>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using State = exam::Exam::State;
using records::ExamRecorder;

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
records::RecordOrigin origin(const QString& candidate) { return {candidate, u"考場 3, 座位 07"_s, u"9.8.7"_s}; }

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

}  // namespace

class TestRecordedWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // The record is written only once the scored board has been painted:
    // the time-out shows the board without waiting for the file.
    void theRowIsWrittenOnceTheScoredBoardIsPainted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, spool, origin(u"林小華"_s), NoteWords::recordNotes());
        fixture.window.setRecorder(recorder);
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        QVERIFY(fixture.show());
        for (int round = 0; round < 2; ++round) {
            ScoredPaintWatch watch(fixture.exam, fixture.parts.verdictBox(), path);
            const qint64 before = QFileInfo(path).size();
            fixture.parts.startButton()->click();
            QTRY_COMPARE_WITH_TIMEOUT(written.size(), round + 1, examTimeoutMs);
            QCOMPARE(written.last().at(0).toBool(), true);
            QVERIFY(watch.fileSizeAtPaint);
            QCOMPARE(*watch.fileSizeAtPaint, before);
            const QByteArrayList rows = rowsOf(fileBytes(path));
            QCOMPARE(rows.size(), round + 1);
            QVERIFY(fixture.window.record());
            QCOMPARE(records::csvRow(*fixture.window.record()), rows.last());
        }
        QVERIFY(!warningOver(fixture.window));
    }

    // The disk filled up after the check: a box says this exam's record was
    // not written, where and why; the scored board stays.
    void aFailedRecordIsReportedAndTheBoardStays()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(u"/dev/full"_s, path));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, spool, origin(u"甲"_s), NoteWords::recordNotes());
        QSignalSpy failed(&recorder, &ExamRecorder::recordFailed);
        showFailures(recorder, fixture.window);
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        QVERIFY(fixture.show());
        fixture.parts.startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, examTimeoutMs);
        QCOMPARE(written.last().at(0).toBool(), false);
        QCOMPARE(failed.size(), 1);
        const auto failure = failed.last().at(0).value<records::RecordFailure>();
        QCOMPARE(failure.problem.error, ENOSPC);

        QMessageBox* box = warningOver(fixture.window);
        QVERIFY(box);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->windowTitle(), u"Kestrand"_s);
        // Not modal: a close request to the window behind it is not held back.
        QCOMPARE(box->windowModality(), Qt::NonModal);
        QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY2(box->text().contains(u"沒有記錄"_s) && box->text().contains(path), qPrintable(box->text()));
        for (const QString& shown :
             {qt_error_string(ENOSPC), u"磁碟已滿"_s, failure.keptIn, u"考生：甲"_s, origin(u"甲"_s).seat,
              u"每分鐘 0 字"_s, u"評定：不合格"_s, failure.record.ended.toString(u"yyyy-MM-dd HH:mm:ss"_s)})
            QVERIFY2(box->informativeText().contains(shown), qPrintable(shown + u'\n' + box->informativeText()));
        QCOMPARE(fixture.exam.state(), State::Finished);
        QVERIFY(fixture.parts.verdictBox()->isVisible());
        QCOMPARE(fixture.parts.verdictBox()->text(), u"不合格"_s);
        QCOMPARE(fixture.parts.resultBox()->text(), u"速度： 每分鐘0字"_s);
        for (int k = 0; k < exam::cellCount; ++k)
            QVERIFY2(fixture.parts.cell(k)->text() == u"X" && fixture.parts.cell(k)->isReadOnly(),
                     qPrintable(QString::number(k)));
        QVERIFY(fixture.parts.startButton()->isEnabled());

        // Tried again while the disk is still full: the box stays, and so
        // does the record.
        QSignalSpy waiting(&recorder, &ExamRecorder::keptWaiting);
        QSignalSpy delivered(&recorder, &ExamRecorder::keptDelivered);
        auto* retry = box->findChild<QAbstractButton*>(u"retry"_s);
        QVERIFY(retry);
        retry->click();
        QTRY_COMPARE(waiting.size(), 1);
        QCOMPARE(delivered.size(), 0);
        QCOMPARE(warningOver(fixture.window), box);
        QVERIFY(QFileInfo::exists(failure.keptIn));

        // Room again: tried again, the record is delivered once and the box goes.
        QVERIFY(QFile::remove(path));
        retry->click();
        QTRY_VERIFY(!warningOver(fixture.window));
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(rowsOf(fileBytes(path)), QByteArrayList{records::csvRow(failure.record)});

        // The next exam is recorded as any other, with no box.
        fixture.parts.startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, examTimeoutMs);
        QCOMPARE(written.last().at(0).toBool(), true);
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
        const QString folder = disk.filePath(u"班級"_s);
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + u"/results.csv"_s;
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, spool, origin(u"戊"_s), NoteWords::recordNotes());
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
        for (const QString& shown :
             {reason, qt_error_string(error), failure.keptIn, u"考生：戊"_s, u"每分鐘 0 字"_s, u"評定：不合格"_s})
            QVERIFY2(box->informativeText().contains(shown), qPrintable(shown + u'\n' + box->informativeText()));

        QVERIFY(disk.clear(fault, folder));
        auto* retry = box->findChild<QAbstractButton*>(u"retry"_s);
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
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        QVERIFY(QFile(dir.filePath(u"plain"_s)).open(QIODevice::WriteOnly));
        records::RecordSpool spool(dir.filePath(u"plain/kestrand"_s));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(u"/dev/full"_s, path));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, spool, origin(u"己"_s), NoteWords::recordNotes());
        QSignalSpy failed(&recorder, &ExamRecorder::recordFailed);
        showFailures(recorder, fixture.window);
        QVERIFY(fixture.show());
        fixture.parts.startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, examTimeoutMs);
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = warningOver(fixture.window)));
        for (const QString& shown : {u"也無法暫存"_s, spool.folder(), qt_error_string(ENOTDIR), u"請現在把它抄下來"_s,
                                     u"考生：己"_s, u"評定：不合格"_s})
            QVERIFY2(box->informativeText().contains(shown), qPrintable(shown + u'\n' + box->informativeText()));
        QVERIFY(!box->findChild<QAbstractButton*>(u"retry"_s));
        QVERIFY(fixture.parts.verdictBox()->isVisible());
    }

    // The results file replaced after the check: a box over the window says
    // that the record went to a file that is not the one checked.
    void aReplacedResultsFileIsSaidInABox()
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
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, spool, origin(u"庚"_s), NoteWords::recordNotes());
        connect(&recorder, &ExamRecorder::resultsFileChanged, &fixture.window,
                [&fixture](const QString&, const records::RecordProblem& change) {
                    openResultsFileChangedBox(&fixture.window, change);
                });
        QVERIFY(fixture.show());
        fixture.parts.startButton()->click();
        QMessageBox* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((box = warningOver(fixture.window)), examTimeoutMs);
        QVERIFY2(box->text().contains(path) && box->text().contains(u"換成了另一個檔案"_s), qPrintable(box->text()));
        QCOMPARE(fixture.exam.state(), State::Finished);
    }

    // Records an earlier run kept that the start's delivery cannot hand
    // over: the box says how many, since when and why, follows the retries,
    // and closes once they have gone.
    void recordsWaitingAtStartAreSaidUntilDelivered()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        QList<records::ExamRecord> kept;
        for (int k = 0; k < 2; ++k) {
            kept.append(plainRecord());
            kept.last().examId = QUuid::createUuid();
            QVERIFY(!spool.keep(path, kept.last()).isEmpty());
        }
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(u"/dev/full"_s, path));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, spool, origin(u"辛"_s), NoteWords::recordNotes());
        QSignalSpy waiting(&recorder, &ExamRecorder::keptWaiting);
        connect(&recorder, &ExamRecorder::keptWaiting, &fixture.window,
                [&fixture, &recorder](const records::WaitingRecords& now) {
                    if (now.delivery == 1)
                        openRecordsWaitingBox(&fixture.window, &recorder, now);
                });
        QVERIFY(fixture.show());
        recorder.deliverKept();
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = warningOver(fixture.window)));
        const auto first = waiting.first().at(0).value<records::WaitingRecords>();
        QCOMPARE(first.count, 2);
        for (const QString& shown : {u"有 2 筆成績還沒有寫進 "_s + path, spool.folder(), u"磁碟已滿"_s,
                                     first.since.toString(u"yyyy-MM-dd HH:mm"_s)})
            QVERIFY2(box->text().contains(shown), qPrintable(shown + u'\n' + box->text()));
        QCOMPARE(box->windowModality(), Qt::NonModal);

        // Tried again, the disk still full: the same box, said again.
        auto* retry = box->findChild<QAbstractButton*>(u"retry"_s);
        QVERIFY(retry);
        retry->click();
        QTRY_COMPARE(waiting.size(), 2);
        QCOMPARE(warningOver(fixture.window), box);

        // Room again: both go in, once, and the box goes.
        QVERIFY(QFile::remove(path));
        retry->click();
        QTRY_VERIFY(!warningOver(fixture.window));
        QCOMPARE(rowsOf(fileBytes(path)).size(), 2);
        QVERIFY(spool.keptFor(path).isEmpty());
    }
};

QTEST_MAIN(TestRecordedWindow)
#include "test_recorded_window.moc"
