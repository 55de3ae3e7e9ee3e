// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorded_input_method.h"
#include "window_fixture.h"

#include <QInputMethod>
#include <QInputMethodEvent>
#include <QtTest>

#include <memory>

namespace {

// A composition as IBus and Fcitx 5 send it, the caret at its end.
void preedit(QWidget* cell, const QString& text)
{
    QInputMethodEvent event(text, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, text.size(), 1)});
    QApplication::sendEvent(cell, &event);
}

void commit(QWidget* cell, const QString& text, int replacementStart = 0, int replacementLength = 0)
{
    QInputMethodEvent event;
    event.setCommitString(text, replacementStart, replacementLength);
    QApplication::sendEvent(cell, &event);
}

QWidget* focused() { return QApplication::focusWidget(); }

// Where the cell's caret stands for the input method: a composition shown in
// the cell puts it after the composition.
QRect caret(const AnswerCell* cell) { return cell->inputMethodQuery(Qt::ImCursorRectangle).toRect(); }

// Whether the cell still shows a composition: clearing it would move the
// caret. Clears it, so only for the end of a step.
bool showsComposition(AnswerCell* cell)
{
    const QRect before = caret(cell);
    cell->showPreedit(QString());
    return caret(cell) != before;
}

// What the input method had been asked by the time the cell turned read-only.
class ReadOnlyWatch : public QObject {
public:
    explicit ReadOnlyWatch(QWidget* cell) { cell->installEventFilter(this); }

    bool seen = false;
    QStringList calls;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ReadOnlyChange && !seen) {
            seen = true;
            calls = recorded::calls();
        }
        return false;
    }
};

bool updatesImEnabled(const QStringList& calls)
{
    for (const QString& call : calls) {
        if (call.startsWith(u"update ") && call.split(u' ').contains(u"ImEnabled"))
            return true;
    }
    return false;
}

// One thing done to the board from cell `from`.
enum class Step {
    Key,        // `key` pressed in `from`
    Commit,     // `text` committed into `from`
    FocusCell,  // the program moves the focus to `to`
    Click,      // a click on `to`
    WriteText,  // the program writes `text` into `from`
    StartExam,  // start clicked
};

}  // namespace

// Input-method text reaches the cells as the real frameworks send it: a
// composition (preedit) in the focused cell, then a commit of one or more
// characters; some commits arrive late, after the focus has moved. The
// recording input context tells what the program asked of the input method.
class TestInputRouter : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fixture_ = std::make_unique<WindowFixture>();
        QVERIFY(fixture_->show());
        fixture_->openCells();
    }
    void cleanup() { fixture_.reset(); }

    void commits_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("focus");

        QTest::newRow("one character") << 0 << QStringList() << "中" << QStringList{"0=中"} << 1;
        QTest::newRow("a phrase fills a cell each")
            << 10 << QStringList() << "熱帶雨林" << QStringList{"10=熱", "11=帶", "12=雨", "13=林"} << 14;
        QTest::newRow("a phrase across a row end")
            << 24 << QStringList() << "中文" << QStringList{"24=中", "25=文"} << 26;
        // At the last cell the further characters follow the same rules there:
        // the second joins the first, the third starts the cell afresh.
        QTest::newRow("a phrase at the last cell")
            << 148 << QStringList() << "熱帶雨林" << QStringList{"148=熱", "149=林"} << 149;
        QTest::newRow("a character outside the BMP is one character")
            << 3 << QStringList() << QString::fromUcs4(U"\U000291FC中")
            << QStringList{QString::fromUcs4(U"3=\U000291FC"), "4=中"} << 5;
        QTest::newRow("into a skipped cell") << 6 << QStringList{"6= "} << "文" << QStringList{"6=文"} << 7;
        QTest::newRow("into a cell holding two") << 6 << QStringList{"6=中文"} << "國" << QStringList{"6=國"} << 6;
    }

    void commits()
    {
        QFETCH(int, from);
        QFETCH(QStringList, initial);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(int, focus);

        fill(initial);
        input().focusCell(from);
        preedit(focused(), QStringLiteral("ㄓ"));
        QCOMPARE(filled(), initial);
        commit(focused(), text);

        QCOMPARE(filled(), expected);
        QCOMPARE(focused(), cell(focus));
        QCOMPARE(input().composingCell(), -1);
        for (int k = 0; k < exam::cellCount; ++k)
            QVERIFY2(!showsComposition(cell(k)), qPrintable(QString::number(k)));
    }

    void preeditIsShownButNeverEntered()
    {
        input().focusCell(20);
        const QRect plain = caret(cell(20));
        preedit(cell(20), QStringLiteral("ㄓㄨ"));
        QCOMPARE(input().composingCell(), 20);
        QVERIFY(caret(cell(20)) != plain);
        QCOMPARE(filled(), QStringList());
        QCOMPARE(focused(), cell(20));

        preedit(cell(20), QString());  // the composition cancelled
        QCOMPARE(input().composingCell(), -1);
        QCOMPARE(caret(cell(20)), plain);
        QCOMPARE(filled(), QStringList());
        QCOMPARE(focused(), cell(20));
    }

    void replacementIsHonouredInItsCell()
    {
        fill({"6=中"});
        input().focusCell(6);
        commit(cell(6), QStringLiteral("文"), -1, 1);  // replaces the character before the caret
        QCOMPARE(filled(), QStringList{"6=文"});
        QCOMPARE(focused(), cell(7));
    }

    // A composition is open when the focus moves: the program clears it and
    // resets the input method, once. The input method answers the reset with
    // a commit either at once into the old cell (Fcitx 5) or later into the
    // newly focused one (IBus). Either way it lands once, in the cell it was
    // composed in, and the focus stays where it was moved.
    void lateCommitLandsOnceWhereComposed_data()
    {
        QTest::addColumn<Step>("move");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("intoNewCell");
        QTest::addColumn<int>("newCell");
        QTest::newRow("click, answer in the old cell") << Step::Click << Qt::Key_unknown << false << 5;
        QTest::newRow("click, answer in the new cell") << Step::Click << Qt::Key_unknown << true << 5;
        QTest::newRow("arrow, answer in the old cell") << Step::Key << Qt::Key_Right << false << 1;
        QTest::newRow("arrow, answer in the new cell") << Step::Key << Qt::Key_Right << true << 1;
        QTest::newRow("Tab, answer in the old cell") << Step::Key << Qt::Key_Tab << false << 1;
        QTest::newRow("Tab, answer in the new cell") << Step::Key << Qt::Key_Tab << true << 1;
    }

    void lateCommitLandsOnceWhereComposed()
    {
        QFETCH(Step, move);
        QFETCH(Qt::Key, key);
        QFETCH(bool, intoNewCell);
        QFETCH(int, newCell);

        input().focusCell(0);
        preedit(cell(0), QStringLiteral("ㄓ"));
        recorded::clear();
        QVERIFY(perform(move, 0, newCell, key));
        QCOMPARE(focused(), cell(newCell));
        QCOMPARE(recorded::count(QStringLiteral("reset")), 1);
        QCOMPARE(input().composingCell(), -1);
        QVERIFY(!showsComposition(cell(0)));

        commit(intoNewCell ? cell(newCell) : cell(0), QStringLiteral("中"));
        QCOMPARE(filled(), QStringList{"0=中"});
        QCOMPARE(focused(), cell(newCell));

        // The next commit is ordinary input again.
        commit(cell(newCell), QStringLiteral("文"));
        QCOMPARE(filled(), (QStringList{"0=中", QStringLiteral("%1=文").arg(newCell)}));
        QCOMPARE(focused(), cell(newCell + 1));
    }

    // The late commit is entered like any other character, through the
    // character rules of the cell it was composed in: a lone space goes first,
    // a cell holding two starts afresh, a phrase fills the cells after it.
    // Only the focus stays where the click put it.
    void lateCommitFollowsTheCharacterRules_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("intoNewCell");
        QTest::addColumn<QStringList>("expected");
        // clang-format off
        QTest::newRow("skipped cell, answer in the old cell") << " " << "中" << false << QStringList{"3=中"};
        QTest::newRow("skipped cell, answer in the new cell") << " " << "中" << true << QStringList{"3=中"};
        QTest::newRow("cell holding one") << "文" << "中" << true << QStringList{"3=文中"};
        QTest::newRow("cell holding two") << "中文" << "國" << true << QStringList{"3=國"};
        QTest::newRow("a phrase") << "" << "中文" << true << QStringList{"3=中", "4=文"};
        // clang-format on
    }

    void lateCommitFollowsTheCharacterRules()
    {
        QFETCH(QString, initial);
        QFETCH(QString, text);
        QFETCH(bool, intoNewCell);
        QFETCH(QStringList, expected);

        input().writeText(3, initial);
        input().focusCell(3);
        preedit(cell(3), QStringLiteral("ㄓ"));
        QTest::mouseClick(cell(8), Qt::LeftButton);
        commit(intoNewCell ? cell(8) : cell(3), text);
        QCOMPARE(filled(), expected);
        QCOMPARE(focused(), cell(8));
    }

    // The time-out locks the cells before the input method's late answer to
    // a composition settled by a click can arrive: it is not entered, neither
    // where it was composed nor where it arrives, and the next commit is
    // ordinary input.
    void lockingDropsAPendingLateCommit_data()
    {
        QTest::addColumn<bool>("intoNewCell");
        QTest::newRow("answer in the old cell") << false;
        QTest::newRow("answer in the new cell") << true;
    }

    void lockingDropsAPendingLateCommit()
    {
        QFETCH(bool, intoNewCell);

        // A character entered into a cell holding two would empty it first,
        // locked or not.
        fill({"3=中文"});
        input().focusCell(3);
        preedit(cell(3), QStringLiteral("ㄓ"));
        QTest::mouseClick(cell(8), Qt::LeftButton);
        input().setLocked(3, true);
        commit(intoNewCell ? cell(8) : cell(3), QStringLiteral("國"));
        QCOMPARE(filled(), QStringList{"3=中文"});
        QCOMPARE(focused(), cell(8));

        commit(cell(8), QStringLiteral("文"));
        QCOMPARE(filled(), (QStringList{"3=中文", "8=文"}));
    }

    // Past its buffer an input method commits the composition's front and
    // goes on showing the rest (Fcitx 5 Chewing past 18 syllables), the
    // commit and the rest's preedit in two events: the focus, and with it the
    // input method's context, stays in the cell until the composition ends,
    // while each character lands in its own cell. Steps: "=TEXT" a commit,
    // "␣" the Space key let through, else a preedit ("" none).
    void aCompositionGoesOnPastAFrontCommit_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("focus");

        QTest::newRow("front commits, then the rest")
            << 100 << QStringList{"中文國ㄓ", "=中", "文國中", "=文", "國中文ㄍ", "=國", "中文國", "=中文國"}
            << QStringList{"100=中", "101=文", "102=國", "103=中", "104=文", "105=國"} << 106;
        QTest::newRow("a phrase from the front")
            << 100 << QStringList{"中文國中ㄨ", "=中文", "國中文", "=國中文"}
            << QStringList{"100=中", "101=文", "102=國", "103=中", "104=文"} << 105;
        QTest::newRow("the rest cancelled")
            << 100 << QStringList{"中文國ㄓ", "=中", "文國", ""} << QStringList{"100=中"} << 101;
        // Return with a syllable half typed commits the rest of the buffer
        // alone; the next key the input method lets through belongs after it.
        QTest::newRow("a key after a front commit")
            << 100 << QStringList{"中文ㄓ", "=中文", "␣"} << QStringList{"100=中", "101=文", "102= "} << 103;
        // The rest ends in the last cell, where the cursor stays.
        QTest::newRow("into the last cell")
            << 148 << QStringList{"中文ㄓ", "=中", "文國", "=文國"} << QStringList{"148=中", "149=文國"} << 149;
    }

    void aCompositionGoesOnPastAFrontCommit()
    {
        QFETCH(int, from);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        QFETCH(int, focus);

        input().focusCell(from);
        recorded::clear();
        int next = from;
        for (qsizetype s = 0; s < steps.size(); ++s) {
            const QString& step = steps[s];
            if (step.startsWith(u'=')) {
                commit(focused(), step.mid(1));
                next += int(step.size()) - 1;
            } else if (step == u"␣") {
                QTest::keyClick(focused(), Qt::Key_Space);
            } else {
                preedit(focused(), step);
            }
            if (s + 1 == steps.size())
                break;
            QVERIFY2(focused() == cell(from), qPrintable(QStringLiteral("step %1").arg(s)));
            // No focus change reached the input method, nor a reset.
            const QStringList calls = recorded::calls();
            QVERIFY2(calls.filter(QRegularExpression(u"^(focus|reset|commit)"_qs)).isEmpty(),
                     qPrintable(calls.join(u", ")));
            if (!step.startsWith(u'='))
                QCOMPARE(input().composingCell(), next);
        }

        QCOMPARE(filled(), expected);
        QCOMPARE(focused(), cell(focus));
        QCOMPARE(input().composingCell(), -1);
        QVERIFY2(!recorded::calls().contains(u"reset"), qPrintable(recorded::calls().join(u", ")));
        for (int k = 0; k < exam::cellCount; ++k)
            QVERIFY2(!showsComposition(cell(k)), qPrintable(QString::number(k)));
    }

    void aNewCompositionEndsTheWaitForALateCommit()
    {
        input().focusCell(0);
        preedit(cell(0), QStringLiteral("ㄓ"));
        QTest::mouseClick(cell(5), Qt::LeftButton);
        preedit(cell(5), QStringLiteral("ㄨ"));  // the reset brought no commit
        QCOMPARE(input().composingCell(), 5);
        commit(cell(5), QStringLiteral("文"));
        QCOMPARE(filled(), QStringList{"5=文"});
        QCOMPARE(focused(), cell(6));
    }

    // Locking the cell a composition is open in clears it and resets the
    // input method before the cell turns read-only (Qt then asks the input
    // method to commit, and a composition still open would be entered); the
    // input method's answer to the reset is not entered. At the time-out a
    // blank is marked first, which discards the composition too.
    void lockingDiscardsAnOpenComposition_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("late");
        QTest::addColumn<QStringList>("expected");
        // clang-format off
        QTest::newRow("a cell holding two") << "中文" << "" << "國" << QStringList{"9=中文"};
        QTest::newRow("a blank, marked first") << "" << "X" << "中" << QStringList{"9=X"};
        // clang-format on
    }

    void lockingDiscardsAnOpenComposition()
    {
        QFETCH(QString, initial);
        QFETCH(QString, mark);
        QFETCH(QString, late);
        QFETCH(QStringList, expected);

        input().writeText(9, initial);
        input().focusCell(9);
        preedit(cell(9), QStringLiteral("ㄓ"));
        recorded::clear();
        const ReadOnlyWatch watch(cell(9));
        if (!mark.isEmpty())
            input().writeText(9, mark);
        input().setLocked(9, true);
        QVERIFY(watch.seen);
        QVERIFY2(watch.calls.contains(u"reset"), qPrintable(watch.calls.join(u", ")));
        QCOMPARE(input().composingCell(), -1);
        QVERIFY(!showsComposition(cell(9)));

        commit(cell(9), late);  // the answer to the reset
        QCOMPARE(filled(), expected);
        QCOMPARE(focused(), cell(9));
    }

    // A locked cell keeps the focus but takes no composition or commit; once
    // the focused cell is unlocked, the input method hears that it takes text
    // again (an exam's first character must compose).
    void lockedCellsTakeNoInputMethodText()
    {
        input().setLocked(4, true);
        input().focusCell(4);
        QCOMPARE(cell(4)->inputMethodQuery(Qt::ImEnabled).toBool(), false);
        preedit(cell(4), QStringLiteral("ㄓ"));
        QCOMPARE(input().composingCell(), -1);
        commit(cell(4), QStringLiteral("中"));
        QCOMPARE(filled(), QStringList());
        QVERIFY(!showsComposition(cell(4)));
        QCOMPARE(focused(), cell(4));

        recorded::clear();
        input().setLocked(4, false);
        QCOMPARE(cell(4)->inputMethodQuery(Qt::ImEnabled).toBool(), true);
        QVERIFY2(updatesImEnabled(recorded::calls()), qPrintable(recorded::calls().join(u", ")));
        commit(cell(4), QStringLiteral("中"));
        QCOMPARE(filled(), QStringList{"4=中"});
    }

    // The focused cell locked and unlocked again, as an exam's end and the
    // next start do to it: the input method hears each change, and answers
    // to the query as it hears it.
    void lockingTheFocusedCellTellsTheInputMethod()
    {
        input().focusCell(4);
        commit(cell(4), QStringLiteral("中"));
        input().focusCell(4);
        for (const bool locked : {true, false, true, false}) {
            recorded::clear();
            input().setLocked(4, locked);
            QVERIFY2(updatesImEnabled(recorded::calls()), qPrintable(recorded::calls().join(u", ")));
            QCOMPARE(cell(4)->inputMethodQuery(Qt::ImEnabled).toBool(), !locked);
            QCOMPARE(focused(), cell(4));
        }
        commit(cell(4), QStringLiteral("文"));
        QCOMPARE(filled(), QStringList{"4=中文"});
    }

    // A commit too long to have been typed that answers a settled
    // composition is refused too: nothing lands where the composition was,
    // and the next commit is ordinary input.
    void aLongLateCommitIsRefused()
    {
        QSignalSpy refused(&input(), &InputRouter::commitWasRefused);
        input().focusCell(0);
        preedit(cell(0), QStringLiteral("ㄓ"));
        QTest::mouseClick(cell(5), Qt::LeftButton);
        commit(cell(5), QStringLiteral("中").repeated(40));
        QCOMPARE(filled(), QStringList());
        QCOMPARE(refused.count(), 1);
        QCOMPARE(focused(), cell(5));

        commit(cell(5), QStringLiteral("文"));
        QCOMPARE(filled(), QStringList{"5=文"});
        QCOMPARE(focused(), cell(6));
    }

    // Refused whole, with the text it would have replaced left in place.
    void aLongCommitReplacesNothing()
    {
        QSignalSpy refused(&input(), &InputRouter::commitWasRefused);
        fill({"6=中"});
        input().focusCell(6);
        commit(cell(6), QStringLiteral("文").repeated(40), -1, 1);
        QCOMPARE(filled(), QStringList{"6=中"});
        QCOMPARE(refused.count(), 1);
        QCOMPARE(focused(), cell(6));
    }

    void candidateWindowFollowsTheFocusedCell()
    {
        for (int k : {0, 37, 149}) {
            input().focusCell(k);
            const QRectF cursor = QGuiApplication::inputMethod()->cursorRectangle();
            const QRect area(cell(k)->mapTo(&fixture_->window, QPoint(0, 0)), cell(k)->size());
            QVERIFY2(area.contains(cursor.center().toPoint()),
                     qPrintable(QStringLiteral("cell %1: cursor at %2,%3").arg(k).arg(cursor.x()).arg(cursor.y())));
        }
    }

    // The program's own writes into the focused cell go in without a reset:
    // a reset while the user types may make IBus drop the next key.
    void programWritesNeverResetTheInputMethod_data()
    {
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<int>("from");
        QTest::addColumn<Step>("step");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("focus");

        QTest::newRow("Backspace steps back and empties the cell before")
            << QStringList{"4=中"} << 5 << Step::Key << Qt::Key_Backspace << "" << QStringList() << 4;
        QTest::newRow("a typed character into a cell holding two")
            << QStringList{"6=中文"} << 6 << Step::Key << Qt::Key_A << "" << QStringList{"6=a"} << 6;
        QTest::newRow("a typed character into a skipped cell")
            << QStringList{"6= "} << 6 << Step::Key << Qt::Key_A << "" << QStringList{"6=a"} << 7;
        QTest::newRow("a commit into a cell holding two")
            << QStringList{"6=中文"} << 6 << Step::Commit << Qt::Key_unknown << "國" << QStringList{"6=國"} << 6;
        QTest::newRow("writeText on the focused cell")
            << QStringList{"7=中"} << 7 << Step::WriteText << Qt::Key_unknown << "文" << QStringList{"7=文"} << 7;
        QTest::newRow("the exam start empties the cells")
            << QStringList{"0=中", "1=中文", "149=文"} << 0 << Step::StartExam << Qt::Key_unknown << "" << QStringList()
            << 0;
    }

    void programWritesNeverResetTheInputMethod()
    {
        QFETCH(QStringList, initial);
        QFETCH(int, from);
        QFETCH(Step, step);
        QFETCH(Qt::Key, key);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(int, focus);

        fill(initial);
        input().focusCell(from);
        recorded::clear();
        QVERIFY(perform(step, from, from, key, text));
        QCOMPARE(filled(), expected);
        QCOMPARE(focused(), cell(focus));
        QVERIFY2(!recorded::calls().contains(u"reset"), qPrintable(recorded::calls().join(u", ")));
    }

    // Every focus move the program makes leaves the input method alone: a
    // commit asked for on a move made from inside a commit would set off
    // another (IBus crashed so).
    void focusMovesNeverAskForACommit_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<Step>("step");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("to");

        QTest::newRow("a typed character moves on") << 0 << Step::Key << Qt::Key_A << "" << 1;
        QTest::newRow("Space moves on") << 0 << Step::Key << Qt::Key_Space << "" << 1;
        QTest::newRow("an arrow") << 30 << Step::Key << Qt::Key_Up << "" << 5;
        QTest::newRow("Backspace steps back") << 5 << Step::Key << Qt::Key_Backspace << "" << 4;
        QTest::newRow("a committed character moves on") << 0 << Step::Commit << Qt::Key_unknown << "中" << 1;
        QTest::newRow("a phrase fills a cell each") << 10 << Step::Commit << Qt::Key_unknown << "熱帶雨林" << 14;
        QTest::newRow("focusCell") << 0 << Step::FocusCell << Qt::Key_unknown << "" << 37;
        QTest::newRow("a click") << 0 << Step::Click << Qt::Key_unknown << "" << 37;
    }

    void focusMovesNeverAskForACommit()
    {
        QFETCH(int, from);
        QFETCH(Step, step);
        QFETCH(Qt::Key, key);
        QFETCH(QString, text);
        QFETCH(int, to);

        input().focusCell(from);
        recorded::clear();
        QVERIFY(perform(step, from, to, key, text));
        QCOMPARE(focused(), cell(to));
        QVERIFY2(!recorded::calls().contains(u"commit"), qPrintable(recorded::calls().join(u", ")));
    }

private:
    AnswerCell* cell(int k) const { return fixture_->parts.cell(k); }
    InputRouter& input() { return fixture_->parts.input(); }

    // Writes "k=text" entries into their cells.
    void fill(const QStringList& entries)
    {
        for (const QString& entry : entries)
            input().writeText(entry.section(u'=', 0, 0).toInt(), entry.section(u'=', 1));
    }

    // "k=text" for every cell holding text, in cell order.
    QStringList filled() const
    {
        QStringList entries;
        for (int k = 0; k < exam::cellCount; ++k) {
            if (!cell(k)->text().isEmpty())
                entries << QStringLiteral("%1=%2").arg(k).arg(cell(k)->text());
        }
        return entries;
    }

    [[nodiscard]] bool perform(Step step, int from, int to, Qt::Key key, const QString& text = {})
    {
        switch (step) {
        case Step::Key:
            QTest::keyClick(cell(from), key);
            return true;
        case Step::Commit:
            commit(cell(from), text);
            return true;
        case Step::FocusCell:
            input().focusCell(to);
            return true;
        case Step::Click:
            QTest::mouseClick(cell(to), Qt::LeftButton);
            return true;
        case Step::WriteText:
            input().writeText(from, text);
            return true;
        case Step::StartExam:
            fixture_->parts.startButton()->setEnabled(true);
            return fixture_->startAndReveal(30000);
        }
        return false;
    }

    std::unique_ptr<WindowFixture> fixture_;
};

QTEST_MAIN(TestInputRouter)
#include "test_input_router.moc"
