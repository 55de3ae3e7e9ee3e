// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "passage_fixture.h"
#include "results_fixture.h"
#include "slip_reading.h"
#include "window_fixture.h"

#include "records/exam_recorder.h"
#include "records/record_spool.h"
#include "records/results_file.h"
#include "words/note_words.h"

#include <QAccessible>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtTest>

#include <chrono>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using State = exam::Exam::State;

// The print-dialog plug-in linked in, as the window loads it.
Q_IMPORT_PLUGIN(PrintDialogPlugin)

namespace {

// No tick comes while the case runs.
constexpr std::chrono::hours noTick(1);
// Set once a case is ready for the exam to run out: at 10 ms a tick, the 60000 ms limit below
// leaves room for at most 6000 ticks.
constexpr std::chrono::milliseconds shortTick = 10ms;
constexpr int examTimeoutMs = 60000;

const records::RecordOrigin origin{u"林小華"_s, u"考場 3, 座位 07"_s, u"9.8.7"_s};

// Searches by object name on each call and treats a hidden dialog as none, so the same call serves
// to wait for the dialog to open and for it to go, even while the closed object still exists.
QPrintDialog* printDialog(const ExamWindow& window)
{
    auto* dialog = window.findChild<QPrintDialog*>(u"printDialog"_s);
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Runs one exam to its time-out with the first two cells answered right,
// the third wrong and the rest blank.
bool examToItsEnd(WindowFixture& fixture)
{
    QSignalSpy finished(&fixture.exam, &exam::Exam::finished);
    // The long interval goes in before the start, so that the answers are written before time
    // moves on.
    fixture.exam.setTickInterval(noTick);
    if (!fixture.startAndReveal())
        return false;
    // Cells 0 and 1 get the expected character and cell 2 gets 錯; the rest stay blank until the
    // time-out marks them X. That makes 2 hits out of 150.
    for (int k = 0; k < 3; ++k)
        fixture.parts.input().writeText(k, k < 2 ? QString(fixture.exam.expected()[k]) : u"錯"_s);
    // No event loop runs between this line and wait(), which counts only a signal that comes after
    // it is called.
    fixture.exam.setTickInterval(shortTick);
    return finished.wait(examTimeoutMs);
}

// Prints the window's slip through its print dialog to `pdf`, as the
// dialog's print button does with the printer set to a file.
bool printTo(WindowFixture& fixture, const QString& pdf)
{
    fixture.parts.printButton()->click();
    if (!QTest::qWaitFor([&fixture] { return printDialog(fixture.window) != nullptr; }))
        return false;
    QPrintDialog* dialog = printDialog(fixture.window);
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(pdf);
    dialog->done(QDialog::Accepted);
    return QTest::qWaitFor([&fixture] { return printDialog(fixture.window) == nullptr; });
}

enum class Way { Click, PrintKey, TabAndSpace };

}  // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace, after the
// enum.
Q_DECLARE_METATYPE(Way)

class TestPrintSlip : public QObject {
    Q_OBJECT
private slots:
    // The cases open and close windows of their own; a quit set off by the last one closing could
    // cut short a later wait's event loop.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // 列印成績 is there only with a scored board: not before the first exam,
    // not while one is dealt or runs, not after a passage was refused.
    void printButtonOnlyWithAScoredBoard()
    {
        // One window goes from idle through a running exam to a scored board and into a second
        // exam; another has its passage refused. At each stage the button's visibility and
        // record() must agree.
        WindowFixture fixture;
        const WindowParts& parts = fixture.parts;
        QPushButton* print = parts.printButton();
        QVERIFY(fixture.show());
        QVERIFY(!print->isVisible());
        QVERIFY(!fixture.window.record());

        QVERIFY(fixture.startAndReveal());
        QVERIFY(!print->isVisible());
        QVERIFY(!fixture.window.record());
        // Its key does nothing while it is not there.
        QTest::keyClick(&fixture.window, Qt::Key_P, Qt::ControlModifier);
        // Gives a dialog that opens through the event loop time to appear before its absence is
        // checked.
        QTest::qWait(50);
        QVERIFY(!printDialog(fixture.window));
        // Shortened only now, so that the exam could not finish during the checks above.
        fixture.exam.setTickInterval(shortTick);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.exam.state(), State::Finished, examTimeoutMs);
        QVERIFY(print->isVisible() && print->isEnabled());
        QVERIFY(fixture.window.record());
        QCOMPARE(print->text(), u"列印成績"_s);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(print);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), u"列印成績單"_s);
        QCOMPARE(accessible->role(), QAccessible::Button);
        // Reached from 重新開始 by Tab.
        QCOMPARE(parts.startButton()->nextInFocusChain(), print);
        // The focus chain also holds widgets that Tab skips, so being next in it is not enough:
        // the button must accept Tab focus as well.
        QVERIFY(print->focusPolicy() & Qt::TabFocus);

        // Without the long interval the second exam could run out and bring the button back before
        // the checks that it is gone.
        fixture.exam.setTickInterval(noTick);
        QVERIFY(fixture.startAndReveal());
        QVERIFY(!print->isVisible());
        QVERIFY(!fixture.window.record());

        WindowFixture refused("short");
        QVERIFY(refused.show());
        refused.parts.startButton()->click();
        QTRY_COMPARE(refused.exam.state(), State::Failed);
        QVERIFY(!refused.parts.printButton()->isVisible());
        QVERIFY(!refused.window.record());
    }

    // The record the window keeps is the exam's, with the origin it was given.
    void theRecordIsTheExams()
    {
        WindowFixture fixture;
        fixture.window.setOrigin(origin);
        QVERIFY(fixture.show());
        QVERIFY(examToItsEnd(fixture));
        const std::optional<records::ExamRecord>& record = fixture.window.record();
        QVERIFY(record);
        QCOMPARE(record->examId, fixture.exam.id());
        QCOMPARE(record->started, fixture.exam.startedAt());
        QCOMPARE(record->ended, fixture.exam.endedAt());
        QCOMPARE(record->elapsed, fixture.exam.elapsed());
        QCOMPARE(record->candidate, origin.candidate);
        QCOMPARE(record->seat, origin.seat);
        QCOMPARE(record->version, origin.version);
        QCOMPARE(record->passagePath, fixture.exam.passagePath());
        QCOMPARE(record->expected, fixture.exam.expected());
        QCOMPARE(record->hits, 2);
        QCOMPARE(record->speed, 1);
        QVERIFY(!record->passed);
        QCOMPARE(record->status, records::ExamRecord::Status::Completed);
        QCOMPARE(record->answers.size(), exam::cellCount);
        QCOMPARE(record->answers[2], u"錯"_s);
        QCOMPARE(record->answers[3], QString());  // a blank
        QCOMPARE(record->notes, NoteWords::integrity(fixture.exam.integrity()));
    }

    // Made once, at the time-out: the slip is of the exam as it ended, an
    // origin set afterwards is another exam's.
    void theRecordIsMadeAtTheTimeOut()
    {
        WindowFixture fixture;
        fixture.window.setOrigin(origin);
        QVERIFY(fixture.show());
        QVERIFY(examToItsEnd(fixture));
        const records::ExamRecord atTimeOut = *fixture.window.record();
        fixture.window.setOrigin({u"王大明"_s, u"考場 4"_s, origin.version});
        QVERIFY(fixture.window.record());
        QCOMPARE(records::csvRow(*fixture.window.record()), records::csvRow(atTimeOut));
        QCOMPARE(fixture.window.record()->candidate, origin.candidate);
    }

    // With a recorder, the slip is the record it wrote, row for row, whatever
    // the window would have said itself: here the recorder's notes are of
    // the test's own.
    void theSlipIsTheRowWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"results.csv"_s);
        records::ResultsFile file(path);
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        QVERIFY(file.check());
        WindowFixture fixture;
        const records::RecordNotes notes{[](const exam::Integrity&) { return u"監考員：座位旁有手機"_s; },
                                         &NoteWords::interrupted};
        records::ExamRecorder recorder(fixture.exam, file, spool, origin, notes);
        QSignalSpy written(&recorder, &records::ExamRecorder::recordWritten);
        fixture.window.setOrigin(origin);
        fixture.window.setRecorder(recorder);
        QVERIFY(fixture.show());
        QVERIFY(examToItsEnd(fixture));
        QVERIFY(fixture.window.record());
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, examTimeoutMs);
        QCOMPARE(written.last().at(0).toBool(), true);
        const QByteArray all = fileBytes(path);
        QVERIFY(all.startsWith(resultsFileStart()));
        QCOMPARE(records::csvRow(*fixture.window.record()), all.sliced(resultsFileStart().size()));

        const QString pdf = dir.filePath(u"printed.pdf"_s);
        QVERIFY(printTo(fixture, pdf));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(u"監考員：座位旁有手機"_s), qPrintable(text));
    }

    // The centre's name the window is given heads the slip it prints.
    void theSlipIsHeadedByTheCentre()
    {
        QTemporaryDir dir;
        WindowFixture fixture;
        fixture.window.setOrigin(origin);
        fixture.window.setCentre(u"桃園市立中壢高商"_s);
        QVERIFY(fixture.show());
        QVERIFY(examToItsEnd(fixture));
        const QString pdf = dir.filePath(u"printed.pdf"_s);
        QVERIFY(printTo(fixture, pdf));
        const QString text = pdfText(pdf);
        QVERIFY2(text.trimmed().startsWith(u"桃園市立中壢高商"_s), qPrintable(text));
        QVERIFY2(!text.contains(u"Kestrand 中文打字測驗成績單"_s), qPrintable(text));
    }

    void printsTheSlipThroughThePrintDialog_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("click") << Way::Click;
        QTest::newRow("Ctrl+P") << Way::PrintKey;
        QTest::newRow("Tab from 重新開始, Space") << Way::TabAndSpace;
    }

    // The print dialog opens over the window, for A4; accepted, it prints
    // the exam's slip, here to a PDF file.
    void printsTheSlipThroughThePrintDialog()
    {
        QFETCH(Way, way);
        WindowFixture fixture;
        fixture.window.setOrigin(origin);
        QVERIFY(fixture.show());
        QVERIFY(examToItsEnd(fixture));
        QPushButton* print = fixture.parts.printButton();
        switch (way) {
        case Way::Click:
            QTest::mouseClick(print, Qt::LeftButton);
            break;
        case Way::PrintKey:
            QTest::keyClick(&fixture.window, Qt::Key_P, Qt::ControlModifier);
            break;
        case Way::TabAndSpace:
            fixture.parts.startButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), print);
            QTest::keyClick(print, Qt::Key_Space);
            break;
        }
        QTRY_VERIFY(printDialog(fixture.window));
        QPrintDialog* dialog = printDialog(fixture.window);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QPrinter* printer = dialog->printer();
        QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(printer->pageLayout().orientation(), QPageLayout::Portrait);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"printed.pdf"_s);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        // As the dialog's print button ends it, with the printer as set here.
        dialog->done(QDialog::Accepted);
        QTRY_VERIFY(!printDialog(fixture.window));

        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfText(pdf);
        for (const QString& words : {origin.candidate, origin.seat, fixture.exam.id().toString(QUuid::WithoutBraces),
                                     u"2 / 150"_s, u"每分鐘 1 字"_s, u"評定：不合格"_s})
            QVERIFY2(text.contains(words), qPrintable(u"no \"%1\" in:\n%2"_s.arg(words, text)));
        QVERIFY(fixture.parts.printButton()->isVisible());
    }

    // Under "X" prompts, the slip the window prints marks every cell as the
    // exam scored it: the typed "X"s right, the blanks wrong.
    void printsEveryCellAsTheExamScoredIt()
    {
        WindowFixture fixture(QByteArray(400, 'X'));
        QVERIFY(fixture.show());
        QVERIFY(examToItsEnd(fixture));
        QCOMPARE(fixture.exam.expected(), QString(exam::cellCount, u'X'));
        fixture.parts.printButton()->click();
        QTRY_VERIFY(printDialog(fixture.window));
        QPrintDialog* dialog = printDialog(fixture.window);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"printed.pdf"_s);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        dialog->done(QDialog::Accepted);
        QTRY_VERIFY(!printDialog(fixture.window));

        QList<int> wrong;
        for (int k = 2; k < exam::cellCount; ++k)
            wrong.append(k);
        QCOMPARE(redCells(pdf), wrong);
        QVERIFY2(pdfText(pdf).contains(u"2 / 150"_s), qPrintable(pdfText(pdf)));
    }

    // Turned down, the dialog prints nothing and the board stays.
    void aCancelledDialogPrintsNothing()
    {
        WindowFixture fixture;
        QVERIFY(fixture.show());
        QVERIFY(examToItsEnd(fixture));
        fixture.parts.printButton()->click();
        QTRY_VERIFY(printDialog(fixture.window));
        QPrintDialog* dialog = printDialog(fixture.window);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"printed.pdf"_s);
        // The .pdf suffix alone makes QPrinter write a PDF, so a slip printed in spite of the
        // cancel would show up as this file.
        dialog->printer()->setOutputFileName(pdf);
        dialog->reject();
        QTRY_VERIFY(!printDialog(fixture.window));
        // Leaves time for a print started late, so that the missing file means that nothing was
        // printed.
        QTest::qWait(50);
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(fixture.exam.state(), State::Finished);
        QVERIFY(fixture.parts.printButton()->isVisible());
    }
};

QTEST_MAIN(TestPrintSlip)
#include "test_print_slip.moc"
