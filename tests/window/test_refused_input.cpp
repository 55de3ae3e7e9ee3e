// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_fixture.h"

#include "exam/typed_commits.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QtTest>

#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

namespace {

// No tick comes while a case runs.
constexpr std::chrono::hours noTick(1);

// What a candidate might have copied: more than the board holds.
const QString copied = QStringLiteral("水孩").repeated(107);

void commit(QWidget* cell, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(cell, &event);
}

// How the cell came to be empty: a character typed and deleted (an undo
// would bring it back), or typed and undone by the program (a redo would).
enum class Emptied { Deleted, Undone };

}  // namespace

Q_DECLARE_METATYPE(Emptied)

// Every answer is typed: the ways a line edit has of bringing text in
// otherwise are refused during an exam, each leaving the board, the caret and
// the focus as they were, and each counted by the exam.
class TestRefusedInput : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fixture_ = std::make_unique<WindowFixture>(numberedPassage(1000).bytes, noTick);
        QVERIFY(fixture_->show());
        QVERIFY(fixture_->startAndReveal());
        QGuiApplication::clipboard()->setText(copied);
        if (QGuiApplication::clipboard()->supportsSelection())
            QGuiApplication::clipboard()->setText(copied, QClipboard::Selection);
    }
    void cleanup() { fixture_.reset(); }

    // The platform's own paste, undo and redo keys, as the line edit matches
    // them, and a terminal's paste.
    void keysBringNoTextIn_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<Emptied>("emptied");
        const struct {
            const char* name;
            QKeySequence::StandardKey standard;
            Emptied emptied;
        } kinds[] = {
            {"paste", QKeySequence::Paste, Emptied::Deleted},
            {"undo", QKeySequence::Undo, Emptied::Deleted},
            {"redo", QKeySequence::Redo, Emptied::Undone},
        };
        for (const auto& kind : kinds) {
            const QList<QKeySequence> bindings = QKeySequence::keyBindings(kind.standard);
            QVERIFY(!bindings.isEmpty());
            for (const QKeySequence& keys : bindings)
                QTest::addRow("%s %s", kind.name, qPrintable(keys.toString())) << keys << kind.emptied;
        }
        QTest::newRow("Ctrl+Shift+V") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V) << Emptied::Deleted;
    }

    void keysBringNoTextIn()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(Emptied, emptied);

        input().focusCell(5);
        commit(cell(5), QStringLiteral("中"));
        input().focusCell(5);
        if (emptied == Emptied::Deleted) {
            QTest::keyClick(cell(5), Qt::Key_Backspace);
            QVERIFY(cell(5)->isUndoAvailable());
        } else {
            cell(5)->undo();
            QVERIFY(cell(5)->isRedoAvailable());
        }
        QCOMPARE(cell(5)->text(), QString());

        const QKeyCombination key = keys[0];
        QTest::keyClick(cell(5), key.key(), key.keyboardModifiers());

        expectUntouched(5, 0);
        QCOMPARE(fixture_->exam.integrity().refusedPastes, 1);
    }

    // A middle click pastes the X selection on its release: refused, and the
    // click moves neither the focus nor the caret. It is a paste, and
    // counted, where the platform has a selection.
    void middleClickBringsNoTextIn_data()
    {
        QTest::addColumn<int>("clicked");
        QTest::newRow("on the focused cell") << 5;
        QTest::newRow("on another cell") << 9;
    }

    void middleClickBringsNoTextIn()
    {
        QFETCH(int, clicked);
        input().focusCell(5);
        QTest::mouseClick(cell(clicked), Qt::MiddleButton);
        expectUntouched(5, 0);
        QCOMPARE(fixture_->exam.integrity().refusedPastes, QGuiApplication::clipboard()->supportsSelection() ? 1 : 0);
    }

    // A drag of text over a cell, as the platform delivers it to the window,
    // ends in a refused drop.
    void dropBringsNoTextIn()
    {
        input().focusCell(5);
        QMimeData dragged;
        dragged.setText(copied);
        QWindow* window = fixture_->window.windowHandle();
        const QPoint over = cell(9)->mapTo(&fixture_->window, cell(9)->rect().center());
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QWindowSystemInterface::handleDrag(window, &dragged, over, actions, Qt::LeftButton, Qt::NoModifier);
        const QPlatformDropQtResponse dropped =
            QWindowSystemInterface::handleDrop(window, &dragged, over, actions, Qt::LeftButton, Qt::NoModifier);

        QVERIFY(!dropped.isAccepted());
        expectUntouched(5, 0);
        QCOMPARE(fixture_->exam.integrity().refusedPastes, 1);
    }

    // An input method's commit longer than a phrase can be (a clipboard
    // pasted through it) is refused whole and counted; the longest phrase
    // still fills a cell each.
    void longCommitsAreRefusedWhole_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("entered");
        QTest::newRow("the longest phrase") << 39 << true;
        QTest::newRow("one character more") << 40 << false;
        QTest::newRow("the whole board") << 150 << false;
    }

    void longCommitsAreRefusedWhole()
    {
        QFETCH(int, length);
        QFETCH(bool, entered);
        input().focusCell(5);
        commit(cell(5), copied.left(length));
        if (entered) {
            for (int k = 0; k < length; ++k)
                QCOMPARE(cell(5 + k)->text(), copied.mid(k, 1));
            QCOMPARE(QApplication::focusWidget(), cell(5 + length));
        } else {
            expectUntouched(5, 0);
        }
        QCOMPARE(fixture_->exam.integrity().refusedCommits, entered ? 0 : 1);
        QCOMPARE(fixture_->exam.integrity().refusedPastes, 0);
    }

    // A commit the check finds untyped is refused and counted, the board as
    // it was; one it cannot vouch for is entered and noted; one too long is
    // refused as such whatever the check says.
    void commitsAreJudged_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<exam::TypedCommits::Verdict>("verdict");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<int>("refusedUntyped");
        QTest::addColumn<int>("unverified");
        QTest::addColumn<int>("refusedLong");
        using V = exam::TypedCommits::Verdict;
        QTest::newRow("typed") << 10 << V::Typed << true << 0 << 0 << 0;
        QTest::newRow("unverified") << 10 << V::Unverified << true << 0 << 10 << 0;
        QTest::newRow("untyped") << 10 << V::Untyped << false << 1 << 0 << 0;
        QTest::newRow("untyped, one character") << 1 << V::Untyped << false << 1 << 0 << 0;
        QTest::newRow("untyped and too long") << 40 << V::Untyped << false << 0 << 0 << 1;
    }

    void commitsAreJudged()
    {
        QFETCH(int, length);
        QFETCH(exam::TypedCommits::Verdict, verdict);
        QFETCH(bool, entered);
        QFETCH(int, refusedUntyped);
        QFETCH(int, unverified);
        QFETCH(int, refusedLong);
        QList<int> judged;
        input().setCommitCheck([&](int characters) {
            judged.append(characters);
            return verdict;
        });
        input().focusCell(5);
        commit(cell(5), copied.left(length));
        QCOMPARE(judged, QList<int>{length});
        if (entered)
            QCOMPARE(cell(5 + length - 1)->text(), copied.mid(length - 1, 1));
        else
            expectUntouched(5, 0);
        const exam::Integrity& integrity = fixture_->exam.integrity();
        QCOMPARE(integrity.refusedUntypedCommits, refusedUntyped);
        QCOMPARE(integrity.unverifiedCommits.characters, unverified);
        QCOMPARE(integrity.refusedCommits, refusedLong);
    }

    // Chinese characters as plain key events (xdotool type remaps a key to
    // each) are entered and noted; a hundred at once are also too fast, all
    // but the allowance and what it gained meanwhile.
    void plainKeysAreNoted()
    {
        input().focusCell(0);
        const int count = 100;
        for (int k = 0; k < count; ++k) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, copied.mid(k % copied.size(), 1));
            QApplication::sendEvent(QApplication::focusWidget(), &key);
        }
        QCOMPARE(cell(count - 1)->text(), copied.mid((count - 1) % copied.size(), 1));
        const exam::Integrity& integrity = fixture_->exam.integrity();
        QCOMPARE(integrity.plainKeys.characters, count);
        QVERIFY2(integrity.tooFast.characters > 0 && integrity.tooFast.characters <= count - 45,
                 qPrintable(QString::number(integrity.tooFast.characters)));
        QCOMPARE(integrity.refusedUntypedCommits + integrity.unverifiedCommits.characters, 0);
    }

    // Typed at a person's pace, Latin letters in a cell are no note at all.
    void latinKeysAreNoNote()
    {
        input().focusCell(0);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        QVERIFY(fixture_->exam.integrity().clean());
    }

private:
    AnswerCell* cell(int k) const { return fixture_->parts.cell(k); }
    InputRouter& input() const { return fixture_->parts.input(); }

    // Every cell empty, the focus in `focus` with its caret at `caret`.
    void expectUntouched(int focus, int caret)
    {
        for (int k = 0; k < exam::cellCount; ++k)
            QVERIFY2(cell(k)->text().isEmpty(), qPrintable(QStringLiteral("cell %1: %2").arg(k).arg(cell(k)->text())));
        QCOMPARE(QApplication::focusWidget(), cell(focus));
        QCOMPARE(cell(focus)->cursorPosition(), caret);
    }

    std::unique_ptr<WindowFixture> fixture_;
};

QTEST_MAIN(TestRefusedInput)
#include "test_refused_input.moc"
