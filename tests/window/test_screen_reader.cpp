// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorded_input_method.h"
#include "window_fixture.h"
#include "window/announcer.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <qpa/qplatformaccessibility.h>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using State = exam::Exam::State;

namespace {

// No tick comes while the case runs; then a whole exam in about a second.
constexpr std::chrono::hours noTick(1);
constexpr std::chrono::milliseconds shortTick = 10ms;
constexpr int examTimeoutMs = 60000;

// What the window tells a screen reader, as Qt's accessibility bridge hears
// it: every accessibility event, in order.
struct Heard {
    QObject* object;
    QAccessible::Event type;
    QAccessibleInterface* interface;  // of an event about no object of its own (a prompt)
};

std::vector<Heard>& heard()
{
    static std::vector<Heard> events;
    return events;
}

void hear(QAccessibleEvent* event)
{
    heard().push_back({event->object(), event->type(), event->object() ? nullptr : event->accessibleInterface()});
}

// The events heard for `object`, named, in order.
QStringList eventsFor(const QObject* object)
{
    QStringList names;
    for (const Heard& event : heard()) {
        if (event.object != object)
            continue;
        // clang-format off
        switch (event.type) {
        case QAccessible::TextInserted: names << QStringLiteral("insert"); break;
        case QAccessible::TextRemoved: names << QStringLiteral("remove"); break;
        case QAccessible::TextUpdated: names << QStringLiteral("update"); break;
        case QAccessible::TextCaretMoved: names << QStringLiteral("caret"); break;
        case QAccessible::TextSelectionChanged: names << QStringLiteral("selection"); break;
        case QAccessible::Focus: names << QStringLiteral("focus"); break;
        // The lock: Qt 6.4's AT-SPI bridge sends no read-only change at all;
        // a screen reader reads the state when the user reaches the cell.
        case QAccessible::StateChanged: break;
        case QAccessible::DescriptionChanged: break;  // the deal's
        default: names << QStringLiteral("event %1").arg(int(event.type), 0, 16);
        }
        // clang-format on
    }
    return names;
}

// Where in heard() the last event for `object` of `type` is, or -1.
qsizetype lastHeard(const QObject* object, QAccessible::Event type)
{
    for (qsizetype i = qsizetype(heard().size()) - 1; i >= 0; --i) {
        if (heard()[i].object == object && heard()[i].type == type)
            return i;
    }
    return -1;
}

void commit(QWidget* cell, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(cell, &event);
}

void preedit(QWidget* cell, const QString& text)
{
    QInputMethodEvent event(text, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, text.size(), 1)});
    QApplication::sendEvent(cell, &event);
}

}  // namespace

// What a screen reader hears at the time-out and the exam start: the board
// must not flood it (Orca stayed silent for two minutes after some 600
// events), and the speed line and the verdict must reach it wherever the
// focus is.
class TestScreenReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As when a screen reader switches the accessibility bus on.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QAccessible::installUpdateHandler(hear);
    }

    void init()
    {
        // The ticks wait until the answers are in, however slow the machine.
        fixture_ = std::make_unique<WindowFixture>(numberedPassage(1000).bytes, noTick);
        fixture_->exam.setDraw([] { return 0.0; });
        QVERIFY(fixture_->show());
        QVERIFY(fixture_->startAndReveal());
    }

    void cleanup() { fixture_.reset(); }

    void timeOutTellsEachMarkOnce_data()
    {
        // Typed: 21 right, one wrong and a lone space (a blank); then the
        // focus goes to `focus`, where a composition may be left open.
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("composing");
        QTest::newRow("the focus in a blank") << true << 23 << false;
        QTest::newRow("a composition open in a blank") << true << 23 << true;
        QTest::newRow("the focus in a right cell") << true << 5 << false;
        QTest::newRow("nothing typed") << false << 0 << false;
    }

    // Each marked cell without the focus tells of its new text once, with no
    // caret move and no selection; cells the time-out leaves as they are
    // tell of nothing but the lock. The focused cell may tell of its caret.
    void timeOutTellsEachMarkOnce()
    {
        QFETCH(bool, typed);
        QFETCH(int, focus);
        QFETCH(bool, composing);
        if (typed)
            type();
        parts().input().focusCell(focus);
        if (composing)
            preedit(parts().cell(focus), QStringLiteral("ㄓ"));

        timeOut();

        for (int k = 0; k < exam::cellCount; ++k) {
            const AnswerCell* cell = parts().cell(k);
            const bool marked = !typed || k >= 22;
            const QStringList events = eventsFor(cell);
            const QString where = QStringLiteral("cell %1 (%2): %3").arg(k).arg(cell->text(), events.join(u' '));
            if (!marked)
                QVERIFY2(events.isEmpty(), qPrintable(where));
            else if (k != focus)
                QVERIFY2(events == QStringList(typed && k == 22 ? "update" : "insert"), qPrintable(where));
            else
                QVERIFY2(!events.contains(u"selection") && events.size() <= 2, qPrintable(where));
        }
    }

    // Said by a notification once the board is done, and the time-out's sound
    // with it: Orca drops one that shows behind 50 waiting events. The focus
    // stays where it was; the next exam start takes the notification back.
    void verdictIsAnnouncedAfterTheBoard()
    {
        type();
        parts().input().focusCell(30);
        Announcer* announcer = parts().announcer();
        QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
        QVERIFY(notification);
        QCOMPARE(notification->role(), QAccessible::Notification);

        bool shownWithTheBoard = true;
        connect(&fixture_->exam, &exam::Exam::finished, this,
                [&] { shownWithTheBoard = announcer->isVisible(); });  // after the window's
        timeOut();
        QVERIFY(!shownWithTheBoard);
        QTRY_VERIFY(announcer->isVisible());

        QCOMPARE(notification->text(QAccessible::Name), QStringLiteral("速度： 每分鐘10字 合格"));
        const qsizetype shown = lastHeard(announcer, QAccessible::ObjectShow);
        QVERIFY(shown >= 0);
        for (int k = 0; k < exam::cellCount; ++k) {
            for (QAccessible::Event text : {QAccessible::TextInserted, QAccessible::TextUpdated})
                QVERIFY2(lastHeard(parts().cell(k), text) < shown, qPrintable(QString::number(k)));
        }
        QCOMPARE(QApplication::focusWidget(), parts().cell(30));

        heard().clear();
        QVERIFY(fixture_->startAndReveal());
        QVERIFY(!announcer->isVisible());
        QCOMPARE(lastHeard(announcer, QAccessible::ObjectShow), -1);
    }

    // A start right after the time-out calls off the announcement of the
    // exam before: the new one is running.
    void startCallsOffTheAnnouncement()
    {
        timeOut();
        QVERIFY(fixture_->startAndReveal());
        heard().clear();
        QTest::qWait(2000);  // the announcement, had it stayed due, would have come by now
        QVERIFY(!parts().announcer()->isVisible());
        QCOMPARE(lastHeard(parts().announcer(), QAccessible::ObjectShow), -1);
    }

    // The start empties every cell with one removal, and a blank marked
    // "X", whose caret the mark left at its start, without a caret move.
    // Cell 0 then takes the focus.
    void examStartEmptiesEachCellOnce()
    {
        type();
        parts().input().focusCell(23);
        timeOut();
        heard().clear();
        QVERIFY(fixture_->startAndReveal());

        for (int k = 0; k < exam::cellCount; ++k) {
            if (k == 23)
                continue;  // the focused cell, emptied as an edit
            QStringList events = eventsFor(parts().cell(k));
            events.sort();
            const QString where = QStringLiteral("cell %1: %2").arg(k).arg(events.join(u' '));
            QStringList expected{QStringLiteral("remove")};
            if (k <= 22)  // typed, its caret after the character
                expected << QStringLiteral("caret");
            if (k == 0)
                expected << QStringLiteral("focus");
            expected.sort();
            QVERIFY2(events == expected, qPrintable(where));
        }
    }

    // The program's write into the focused cell, or one showing a
    // composition, is an edit: a screen reader hears what was removed and
    // what inserted, never a whole new text (as QLineEdit::setText tells it,
    // which also resets the input method and forgets the cell's edits).
    void writesIntoTheFocusedCellAreEdits_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a character replaced") << "中" << false << "文" << QStringList{"remove", "insert"};
        // An empty insertion: the line edit tells of the edit as a whole.
        QTest::newRow("a cell emptied") << "中文" << false << "" << QStringList{"remove", "insert"};
        QTest::newRow("a blank marked") << "" << false << "X" << QStringList{"insert"};
        QTest::newRow("a composing cell emptied") << "中" << true << "" << QStringList{"remove", "insert"};
    }

    void writesIntoTheFocusedCellAreEdits()
    {
        QFETCH(QString, initial);
        QFETCH(bool, composing);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        InputRouter& input = parts().input();
        AnswerCell* cell = parts().cell(12);
        input.writeText(12, initial);
        input.focusCell(12);
        if (composing)
            preedit(cell, QStringLiteral("ㄓ"));
        heard().clear();
        recorded::clear();

        input.writeText(12, text);

        QCOMPARE(cell->text(), text);
        QStringList events = eventsFor(cell);
        events.removeAll(QStringLiteral("selection"));
        events.removeAll(QStringLiteral("caret"));
        QVERIFY2(events == expected, qPrintable(events.join(u' ')));
        // Only a composition discarded asks the input method anything.
        QCOMPARE(recorded::count(QStringLiteral("reset")), composing ? 1 : 0);
    }

    // A cell without the focus is written without a word to the input
    // method: a composition open in the focused cell stays open.
    void writingElsewhereLeavesTheInputMethodAlone()
    {
        parts().input().focusCell(7);
        preedit(parts().cell(7), QStringLiteral("ㄓ"));
        recorded::clear();
        parts().input().writeText(9, QStringLiteral("X"));
        parts().input().writeText(9, QString());
        QCOMPARE(parts().cell(9)->text(), QString());
        QVERIFY2(!recorded::calls().contains(u"reset"), qPrintable(recorded::calls().join(u", ")));
        QCOMPARE(parts().input().composingCell(), 7);
    }

    // Each prompt dealt anew tells of its new text as a label would, by
    // one name change, and a prompt dealt as it was tells of nothing.
    void eachNewPromptTellsOfItsName()
    {
        QString before;
        for (int k = 0; k < exam::cellCount; ++k)
            before += parts().prompt(k).text();
        timeOut();
        fixture_->exam.setDraw([] { return 0.5; });
        heard().clear();
        QVERIFY(fixture_->startAndReveal());

        int changed = 0;
        for (int k = 0; k < exam::cellCount; ++k) {
            const WindowParts::Prompt prompt = parts().prompt(k);
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(prompt.row)->child(prompt.column);
            QCOMPARE(read->text(QAccessible::Name), QString(fixture_->exam.expected()[k]));
            const auto told = std::count_if(heard().begin(), heard().end(), [read](const Heard& event) {
                return event.interface == read && event.type == QAccessible::NameChanged;
            });
            const bool dealtAnew = prompt.text() != before.mid(k, 1);
            changed += dealtAnew;
            QVERIFY2(told == (dealtAnew ? 1 : 0),
                     qPrintable(QStringLiteral("prompt %1: %2 name changes").arg(k).arg(told)));
        }
        QVERIFY(changed > 0);
        // Nothing else of the prompts: no event about the rows themselves.
        for (int row = 0; row < exam::rowCount; ++row)
            QCOMPARE(eventsFor(parts().promptRow(row)), QStringList());
    }

private:
    const WindowParts& parts() const { return fixture_->parts; }

    // 21 right answers, one wrong, one lone space, as an input method enters them.
    void type()
    {
        const QString expected = fixture_->exam.expected();
        for (int k = 0; k < 23; ++k) {
            parts().input().focusCell(k);
            commit(parts().cell(k), k < 21 ? QString(expected[k]) : k == 21 ? QStringLiteral("錯") : " ");
        }
        QCOMPARE(parts().cell(22)->text(), QStringLiteral(" "));
        QCOMPARE(QApplication::focusWidget(), parts().cell(23));
    }

    // The exam waited out, hearing from the first of the shortened ticks on;
    // the next exam's ticks wait again.
    void timeOut()
    {
        heard().clear();
        fixture_->exam.setTickInterval(shortTick);
        QTRY_COMPARE_WITH_TIMEOUT(fixture_->exam.state(), State::Finished, examTimeoutMs);
        fixture_->exam.setTickInterval(noTick);
    }

    std::unique_ptr<WindowFixture> fixture_;
};

QTEST_MAIN(TestScreenReader)
#include "test_screen_reader.moc"
