// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results_fixture.h"
#include "window_fixture.h"

#include "records/exam_recorder.h"
#include "records/results_file.h"
#include "window/problem_text.h"
#include "window/record_failure_box.h"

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

// The row the exam's end should have written; its time is read from `row` itself.
QByteArray expectedRow(const exam::Exam& exam, const exam::Score& score, const QString& candidate,
                       const QByteArray& row)
{
    records::ExamRecord record;
    record.ended = QDateTime::fromString(QString::fromUtf8(row.left(row.indexOf(','))), Qt::ISODate);
    record.candidate = candidate;
    record.passagePath = exam.passagePath();
    record.offset = exam.offset();
    record.expected = exam.expected();
    for (const exam::ScoredCell& cell : score.cells)
        record.answers.append(cell.text);
    record.hits = score.hits;
    record.speed = score.speed;
    record.passed = score.passed;
    return records::csvRow(record);
}

// Each failure the recorder reports shown over the window, as the program
// shows it.
void showFailures(const ExamRecorder& recorder, QWidget& window)
{
    QObject::connect(&recorder, &ExamRecorder::recordFailed, &window,
                     [&window](const QString& where, const records::RecordProblem& problem) {
                         openRecordFailureBox(&window, where, problem);
                     });
}

QMessageBox* warningOver(QWidget& window)
{
    const auto boxes = window.findChildren<QMessageBox*>();
    return boxes.size() == 1 && boxes[0]->isVisible() ? boxes[0] : nullptr;
}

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
        QVERIFY2(file.check(), qPrintable(ProblemText::record(file.problem())));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        fixture.exam.setDraw([] { return 0.5; });
        const QString candidate = QStringLiteral("林, \"小\"華");
        ExamRecorder recorder(fixture.exam, file, candidate);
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
            QCOMPARE(row, expectedRow(fixture.exam, *score, candidate, row));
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
        QVERIFY2(file.check(), qPrintable(ProblemText::record(file.problem())));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, QStringLiteral("甲"));
        QSignalSpy failed(&recorder, &ExamRecorder::recordFailed);
        showFailures(recorder, fixture.window);
        QSignalSpy written(&recorder, &ExamRecorder::recordWritten);
        QVERIFY(fixture.show());
        fixture.parts.startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, examTimeoutMs);
        QCOMPARE(written.last().at(0).toBool(), false);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.last().at(0).toString(), path);
        const auto problem = failed.last().at(1).value<records::RecordProblem>();
        QCOMPARE(problem.kind, records::RecordProblem::Kind::WriteFailed);
        QCOMPARE(problem.error, ENOSPC);

        QMessageBox* box = warningOver(fixture.window);
        QVERIFY(box);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->windowTitle(), QStringLiteral("Kestrand"));
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY2(box->text().contains(QStringLiteral("沒有記錄")) && box->text().contains(path),
                 qPrintable(box->text()));
        QVERIFY2(box->informativeText().contains(qt_error_string(ENOSPC)), qPrintable(box->informativeText()));
        QCOMPARE(fixture.exam.state(), State::Finished);
        QVERIFY(fixture.parts.verdictBox()->isVisible());
        QCOMPARE(fixture.parts.verdictBox()->text(), QStringLiteral("不合格"));
        QCOMPARE(fixture.parts.resultBox()->text(), QStringLiteral("速度： 每分鐘0字"));
        for (int k = 0; k < exam::cellCount; ++k)
            QVERIFY2(fixture.parts.cell(k)->text() == u"X" && fixture.parts.cell(k)->isReadOnly(),
                     qPrintable(QString::number(k)));
        QVERIFY(fixture.parts.startButton()->isEnabled());

        // The box is read and closed; the next exam can be recorded again.
        box->accept();
        QVERIFY(QFile::remove(path));
        fixture.parts.startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, examTimeoutMs);
        QCOMPARE(written.last().at(0).toBool(), true);
        QCOMPARE(failed.size(), 1);
        QTRY_VERIFY(!warningOver(fixture.window));
    }

    // Another program holds the file's lock: the window goes on answering
    // while the record waits for it, and the record is written once the lock
    // is let go.
    void theWindowAnswersWhileTheRecordWaitsForTheLock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(ProblemText::record(file.problem())));
        file.setLockTimeout(std::chrono::minutes(1));
        QLockFile held(path + QStringLiteral(".lock"));
        QVERIFY(held.lock());
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        ExamRecorder recorder(fixture.exam, file, QStringLiteral("丙"));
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
        QVERIFY(fileBytes(path).endsWith("不合格\r\n"));
    }

    // The window closed in the very turn of the time-out: the record is
    // written all the same.
    void aRecordStillWaitingIsWrittenWhenTheRecorderGoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(ProblemText::record(file.problem())));
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        auto recorder = std::make_unique<ExamRecorder>(fixture.exam, file, QStringLiteral("乙"));
        QSignalSpy written(recorder.get(), &ExamRecorder::recordWritten);
        // Connected after the recorder: runs once it has taken the record.
        connect(&fixture.exam, &exam::Exam::finished, this, [&] { recorder.reset(); });
        QVERIFY(fixture.show());
        fixture.parts.startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder, examTimeoutMs);
        QCOMPARE(written.size(), 0);
        const QByteArray all = fileBytes(path);
        QVERIFY2(all.startsWith(resultsFileStart()) && all.endsWith("不合格\r\n"), all.constData());
        QCOMPARE(all.count("\r\n"), 2);
    }
};

QTEST_MAIN(TestExamRecorder)
#include "test_exam_recorder.moc"
