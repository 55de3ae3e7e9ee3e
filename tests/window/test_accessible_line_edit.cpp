// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_fixture.h"
#include "window/accessible_line_edit.h"

#include <QAccessible>
#include <QLineEdit>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// No tick comes while a case runs.
constexpr std::chrono::hours noTick(1);

// Every answer of `edit`'s interface to a screen reader, one line each.
QStringList reads(QAccessibleInterface* edit)
{
    // Each answer becomes one line of text, so readsAsQtsOwn can compare two interfaces as plain
    // string lists, and a difference points at the read that caused it.
    QStringList lines;
    const QAccessible::State state = edit->state();
    lines << QStringLiteral("role %1").arg(int(edit->role()));
    // The raw bytes of the state compare all its flags at once, also those no case here names.
    lines << QStringLiteral("state %1").arg(QByteArray(reinterpret_cast<const char*>(&state), sizeof state).toHex());
    for (const QAccessible::Text kind :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help, QAccessible::Accelerator})
        lines << QStringLiteral("text %1 %2").arg(int(kind)).arg(edit->text(kind));
    const QRect rect = edit->rect();
    lines << QStringLiteral("rect %1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    lines << QStringLiteral("children %1").arg(edit->childCount());
    // The related object is written by its name, not its address: the two line edits have
    // different watchers, and equal names keep these lines equal.
    for (const auto& [other, relation] : edit->relations())
        lines << QStringLiteral("relation %1 %2").arg(int(relation)).arg(other->object()->objectName());
    lines << QStringLiteral("interfaces %1 %2 %3")
                 .arg(edit->textInterface() != nullptr)
                 .arg(edit->editableTextInterface() != nullptr)
                 .arg(edit->valueInterface() != nullptr);
    // An interface without actions leaves these lines out, so a missing action interface shows up
    // as a different number of lines.
    if (QAccessibleActionInterface* actions = edit->actionInterface()) {
        lines << QStringLiteral("actions %1").arg(actions->actionNames().join(u','));
        for (const QString& action : actions->actionNames())
            lines << QStringLiteral("keys %1 %2").arg(action, actions->keyBindingsForAction(action).join(u','));
    }

    QAccessibleTextInterface* text = edit->textInterface();
    const int count = text->characterCount();
    lines << QStringLiteral("count %1 caret %2 selections %3")
                 .arg(count)
                 .arg(text->cursorPosition())
                 .arg(text->selectionCount());
    // A line edit has at most one selection, so -1 and 1 are indexes out of range; they check that
    // both interfaces treat a wrong index alike.
    for (int i = -1; i <= 1; ++i) {
        // The -9 is a mark that no offset uses: if it is still there after the call, the interface
        // left its outputs untouched, and that is compared too.
        int start = -9, end = -9;
        text->selection(i, &start, &end);
        lines << QStringLiteral("selection %1: %2 %3").arg(i).arg(start).arg(end);
    }
    // The ranges include reversed, empty and out-of-range ones. For a text of one character,
    // `from` runs from -1 to 2 and `to` from `from` - 1 to 2, which gives 5 + 4 + 3 + 2 = 14
    // lines.
    for (int from = -1; from <= count + 1; ++from) {
        for (int to = from - 1; to <= count + 1; ++to)
            lines << QStringLiteral("text %1 %2 %3").arg(from).arg(to).arg(text->text(from, to));
    }
    // Not words or sentences: Qt 6.4's own reads of those (the same code in
    // both interfaces) do not return at some offsets, a Chinese character's
    // word among them.
    const QAccessible::TextBoundaryType boundaries[] = {QAccessible::CharBoundary, QAccessible::ParagraphBoundary,
                                                        QAccessible::LineBoundary, QAccessible::NoBoundary};
    // The caret (-2) and every offset in the text: past its ends Qt's own
    // boundary reads may not return either.
    for (int offset = -2; offset <= count; ++offset) {
        // One loop covers the caret and the text: for a count of 1 the offsets read are -2, 0 and
        // 1.
        if (offset == -1)
            continue;
        for (const QAccessible::TextBoundaryType boundary : boundaries) {
            int start = -9, end = -9;
            QString at = text->textAtOffset(offset, boundary, &start, &end);
            lines << QStringLiteral("at %1 %2: %3 %4 %5").arg(offset).arg(int(boundary)).arg(at).arg(start).arg(end);
            // Marked afresh before each call, otherwise offsets left by the previous read could
            // pass for an answer of this one.
            start = end = -9;
            at = text->textBeforeOffset(offset, boundary, &start, &end);
            lines
                << QStringLiteral("before %1 %2: %3 %4 %5").arg(offset).arg(int(boundary)).arg(at).arg(start).arg(end);
            start = end = -9;
            at = text->textAfterOffset(offset, boundary, &start, &end);
            lines << QStringLiteral("after %1 %2: %3 %4 %5").arg(offset).arg(int(boundary)).arg(at).arg(start).arg(end);
        }
        const QRect character = text->characterRect(offset);
        lines << QStringLiteral("rect %1: %2 %3 %4 %5")
                     .arg(offset)
                     .arg(character.x())
                     .arg(character.y())
                     .arg(character.width())
                     .arg(character.height());
        int start = -9, end = -9;
        const QString attributes = text->attributes(offset, &start, &end);
        lines << QStringLiteral("attributes %1: %2 %3 %4").arg(offset).arg(attributes).arg(start).arg(end);
    }
    // Points along the middle of the box, every third pixel from 2 before its left edge to 2 past
    // its right one. A box 120 wide gives 42 points, the first and the last of them outside it.
    for (int x = rect.left() - 2; x <= rect.right() + 2; x += 3)
        lines << QStringLiteral("offset at %1: %2").arg(x).arg(text->offsetAtPoint(QPoint(x, rect.center().y())));
    return lines;
}

// What each write through the interface left in `edit`.
QStringList writes(QLineEdit* edit, QAccessibleInterface* accessible)
{
    // Each write starts from this text, because `after` notes the result and then puts the text
    // back; the edit ends as it began.
    const QString before = edit->text();
    QStringList left;
    const auto after = [&](const char* what) {
        left << QStringLiteral("%1: %2").arg(QLatin1String(what), edit->text());
        edit->setText(before);
    };
    // With 中 in the edit, writes that go through leave 水中, an empty text, 水孩 and 孩 in turn. None
    // of these equals 中, so a write that went through cannot look like a refused one.
    accessible->editableTextInterface()->insertText(0, QStringLiteral("水"));
    after("insert");
    accessible->editableTextInterface()->deleteText(0, 1);
    after("delete");
    accessible->editableTextInterface()->replaceText(0, int(before.size()), QStringLiteral("水孩"));
    after("replace");
    // The value is written through the accessible interface itself, not its editable text
    // interface, so it is a way in of its own and needs its own refusal.
    accessible->setText(QAccessible::Value, QStringLiteral("孩"));
    after("value");
    return left;
}

// Counts what an answer cell's handler is told.
class CountingHandler : public AnswerCell::Handler {
public:
    // Keys go straight back to the cell's own editing; the typing at the end of
    // answerCellTellsItsHandler depends on it.
    void keyPressed(AnswerCell& cell, QKeyEvent* event) override { cell.editKey(event); }
    void inputMethodReceived(AnswerCell&, QInputMethodEvent*) override {}
    void pressed(AnswerCell&) override {}
    void leaving(AnswerCell&) override {}
    void pasteRefused(AnswerCell&) override { ++pastes; }
    void accessibleWriteRefused(AnswerCell&) override { ++writes; }

    // Two separate counters, so that a case can tell a refused accessible write from one reported
    // as a paste.
    int pastes = 0;
    int writes = 0;
};

enum class Echo { Normal, Password, NoEcho };

}  // namespace

// Test data columns are stored through Qt's meta-type system, which this makes Echo known to. The
// macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Echo)

// A screen reader reads an answer cell, and the window's read-only boxes, as
// Qt's own line edit interface has them read, and writes nothing there;
// every other line edit stays Qt's.
class TestAccessibleLineEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Made, and their interfaces asked for, before the program's are
        // installed: Qt's own, kept by Qt for as long as the line edit lives.
        window_.setGeometry(40, 30, 400, 120);
        window_.setFocusPolicy(Qt::StrongFocus);
        theirs_ = new QLineEdit(&window_);
        theirs_->setReadOnly(true);
        QVERIFY(QAccessible::queryAccessibleInterface(theirs_) != nullptr);
        QVERIFY(dynamic_cast<AccessibleLineEdit*>(QAccessible::queryAccessibleInterface(theirs_)) == nullptr);

        AccessibleLineEdit::install();
        ours_ = new QLineEdit(&window_);
        // Read-only before the first query, because a plain line edit that takes text keeps Qt's
        // interface (see lineEditTakingTextKeepsQtsOwn). The interface picked here stays when
        // later cases make the box editable.
        ours_->setReadOnly(true);
        QVERIFY(dynamic_cast<AccessibleLineEdit*>(QAccessible::queryAccessibleInterface(ours_)) != nullptr);
        for (QLineEdit* edit : {theirs_, ours_}) {
            // Same name, same place and same size: the names and the screen rectangles that
            // `reads` writes down must not differ for reasons of layout. The two boxes lie on top
            // of each other.
            edit->setObjectName(QStringLiteral("box"));
            edit->setGeometry(10, 20, 120, 40);
            // An object each controls through its text, which a screen reader is told of.
            auto* watcher = new QWidget(&window_);
            // Both watchers bear one name, since `reads` prints the related object's name. The
            // connected function is empty; the connection matters only for the relation it makes.
            watcher->setObjectName(QStringLiteral("watcher"));
            connect(edit, &QLineEdit::textChanged, watcher, [] {});
        }
        // The focused rows need an active window: without one, hasFocus() would stay false and
        // their wait would time out.
        window_.show();
        QVERIFY(QTest::qWaitForWindowActive(&window_));
    }

    // Two line edits alike but for their interfaces: every read is the same.
    void readsAsQtsOwn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selectionStart");  // -1: no selection
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<Echo>("echo");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("focused");

        // clang-format off
        QTest::newRow("empty")
            << QString() << 0 << -1 << 0 << true << Echo::Normal << false << QString() << false;
        QTest::newRow("empty, focused")
            << QString() << 0 << -1 << 0 << false << Echo::Normal << false << QString() << true;
        QTest::newRow("one character, caret after")
            << QStringLiteral("中") << 1 << -1 << 0 << true << Echo::Normal << false << QStringLiteral("應輸入「中」")
            << true;
        QTest::newRow("one character, caret before")
            << QStringLiteral("中") << 0 << -1 << 0 << false << Echo::Normal << false << QString() << false;
        QTest::newRow("a lone space")
            << QStringLiteral(" ") << 1 << -1 << 0 << true << Echo::Normal << false << QString() << true;
        QTest::newRow("a selection")
            << QStringLiteral("中文國") << 2 << 1 << 2 << false << Echo::Normal << false << QString() << true;
        QTest::newRow("words and a sentence")
            << QStringLiteral("ab cd. Ef 水孩") << 4 << -1 << 0 << true << Echo::Normal << false << QString() << false;
        // The text is three UTF-16 units long, two for the first character and one for x. Caret 2
        // stands between them, and offset 1, which `reads` also asks for, falls inside the
        // surrogate pair.
        QTest::newRow("outside the BMP")
            << QStringLiteral("𠀀x") << 2 << -1 << 0 << true << Echo::Normal << false << QString() << false;
        // Forty characters with the caret after the last: the box has to scroll to show it, so the
        // character rectangles and the offsets at points depend on the scroll position too.
        QTest::newRow("longer than the box")
            << QStringLiteral("水孩").repeated(20) << 40 << -1 << 0 << true << Echo::Normal << false << QString()
            << true;
        // Caret 3 stands inside the four-letter Hebrew word, and Latin letters follow it, so the
        // order on the screen differs from the order in the text.
        QTest::newRow("right to left")
            << QStringLiteral("שלום abc") << 3 << -1 << 0 << true << Echo::Normal << true << QString() << false;
        QTest::newRow("password")
            << QStringLiteral("secret") << 3 << 0 << 2 << false << Echo::Password << false << QString() << true;
        QTest::newRow("no echo")
            << QStringLiteral("secret") << 3 << -1 << 0 << false << Echo::NoEcho << false << QString() << false;
        // clang-format on
    }

    void readsAsQtsOwn()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(bool, readOnly);
        QFETCH(Echo, echo);
        QFETCH(bool, rightToLeft);
        QFETCH(QString, description);
        QFETCH(bool, focused);

        // Filled in the order of the loop: seen[0] holds the reads of theirs_, seen[1] those of
        // ours_.
        QList<QStringList> seen;
        for (QLineEdit* edit : {theirs_, ours_}) {
            // Both line edits live through all rows and keep what the last row set, so every
            // property is set again here, also to its default.
            edit->setReadOnly(readOnly);
            edit->setEchoMode(echo == Echo::Password ? QLineEdit::Password
                              : echo == Echo::NoEcho ? QLineEdit::NoEcho
                                                     : QLineEdit::Normal);
            edit->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            edit->setAccessibleName(QStringLiteral("第 1 行第 1 格"));
            edit->setAccessibleDescription(description);
            // The text has to come before the caret and the selection: setText() moves the caret
            // to the end and drops any selection.
            edit->setText(text);
            edit->setCursorPosition(caret);
            // Selecting moves the caret to the end of the selection, so the caret column counts
            // only where there is none. In the row with selection 1 and length 2, the caret ends
            // at 3, not at the 2 set before.
            if (selectionStart >= 0)
                edit->setSelection(selectionStart, selectionLength);
            if (focused) {
                edit->setFocus();
                QTRY_VERIFY(edit->hasFocus());
            } else {
                // The focus goes to the window itself and not to the other line edit, so neither
                // box has it during an unfocused read.
                window_.setFocus();
                QTRY_VERIFY(!edit->hasFocus());
            }
            // This returns the interface kept since initTestCase, so the comparison stays one
            // between Qt's own and the program's, whatever the row has set.
            seen << reads(QAccessible::queryAccessibleInterface(edit));
        }
        // Line by line, so that a difference is shown where it is.
        QCOMPARE(seen[1].size(), seen[0].size());
        // The sizes are compared first because a failed QCOMPARE leaves the function; past it, `i`
        // is a valid index into both lists.
        for (qsizetype i = 0; i < seen[0].size(); ++i)
            QCOMPARE(seen[1][i], seen[0][i]);
    }

    // The word and the sentence at an offset, as Qt's own interface reads
    // them where it returns, and an answer where it never does (the first
    // rows: a Chinese character's word, the sentence at a text's end).
    void wordsAndSentencesReturn_data()
    {
        QTest::addColumn<QString>("text");
        // True asks for the word at the offset, false for the sentence.
        QTest::addColumn<bool>("word");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("start");
        // One past the last character: "cd" in "ab cd" is 3 to 5. An empty answer at the end of a
        // text has start and end both at its length.
        QTest::addColumn<int>("end");
        QTest::newRow("a character's word") << QStringLiteral("中") << true << 0 << QStringLiteral("中") << 0 << 1;
        QTest::newRow("two characters' word")
            << QStringLiteral("中文") << true << 0 << QStringLiteral("中文") << 0 << 2;
        QTest::newRow("the last word, at the end") << QStringLiteral("ab cd") << true << 5 << QString() << 5 << 5;
        QTest::newRow("the sentence at the end") << QStringLiteral("ab") << false << 2 << QString() << 2 << 2;
        QTest::newRow("a sentence at the end of a character")
            << QStringLiteral("中") << false << 1 << QString() << 1 << 1;
        // Also the end of the text, yet not an empty answer as for "ab cd" at 5: here the
        // character before the offset is read, 0 to 1.
        QTest::newRow("after the character, as Qt")
            << QStringLiteral("中") << true << 1 << QStringLiteral("中") << 0 << 1;
        QTest::newRow("inside two, as Qt") << QStringLiteral("中文") << true << 1 << QStringLiteral("中文") << 0 << 2;
        QTest::newRow("a word, as Qt") << QStringLiteral("ab cd") << true << 3 << QStringLiteral("cd") << 3 << 5;
        QTest::newRow("a space, as Qt") << QStringLiteral("ab cd") << true << 2 << QStringLiteral(" ") << 2 << 3;
        QTest::newRow("a sentence, as Qt") << QStringLiteral("ab") << false << 1 << QStringLiteral("ab") << 0 << 2;
        // Offset 3 in a text of length 2 is no position at all: the answer is empty and both ends
        // are set to -1, which differs from the -9 of untouched outputs.
        QTest::newRow("past the end") << QStringLiteral("ab") << true << 3 << QString() << -1 << -1;
    }
    void wordsAndSentencesReturn()
    {
        QFETCH(QString, text);
        QFETCH(bool, word);
        QFETCH(int, offset);
        QFETCH(QString, read);
        QFETCH(int, start);
        QFETCH(int, end);
        // The last row of readsAsQtsOwn leaves this line edit without echo, so the mode is set
        // back before the text is read.
        ours_->setEchoMode(QLineEdit::Normal);
        ours_->setText(text);
        int from = -9, to = -9;
        // Only ours_ is asked, since Qt's own interface would not return for some of these rows
        // and the test would hang.
        QCOMPARE(QAccessible::queryAccessibleInterface(ours_)->textInterface()->textAtOffset(
                     offset, word ? QAccessible::WordBoundary : QAccessible::SentenceBoundary, &from, &to),
                 read);
        QCOMPARE(from, start);
        QCOMPARE(to, end);
    }

    // Qt's own interface writes into a read-only line edit; this one writes
    // nothing, read-only or not.
    void writesNothing()
    {
        for (const bool readOnly : {true, false}) {
            for (QLineEdit* edit : {theirs_, ours_}) {
                edit->setReadOnly(readOnly);
                edit->setEchoMode(QLineEdit::Normal);
                edit->setText(QStringLiteral("中"));
            }
            const QStringList unchanged = {QStringLiteral("insert: 中"), QStringLiteral("delete: 中"),
                                           QStringLiteral("replace: 中"), QStringLiteral("value: 中")};
            QCOMPARE(writes(ours_, QAccessible::queryAccessibleInterface(ours_)), unchanged);
            // The counter-check: the same four calls do change a line edit with Qt's interface, so
            // the unchanged text above comes from a refusal and not from calls that do nothing
            // anywhere.
            QVERIFY(writes(theirs_, QAccessible::queryAccessibleInterface(theirs_)) != unchanged);
        }
    }

    // A line edit that takes text keeps Qt's interface: the sign-in's name
    // may be written by a screen reader.
    void lineEditTakingTextKeepsQtsOwn()
    {
        QLineEdit name(&window_);
        name.setText(QStringLiteral("陳"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&name);
        QVERIFY(dynamic_cast<AccessibleLineEdit*>(accessible) == nullptr);
        // Offset 1 is just after the one character there, so the two inserted ones follow it.
        accessible->editableTextInterface()->insertText(1, QStringLiteral("大文"));
        QCOMPARE(name.text(), QStringLiteral("陳大文"));
    }

    // An answer cell, editable or locked, writes nothing and tells its
    // handler of each attempt; Qt's own inputs still reach the cell.
    void answerCellTellsItsHandler()
    {
        // Declared before the cell, which refers to it, so that it is destroyed after the cell.
        CountingHandler handler;
        AnswerCell cell(0, handler, &window_);
        cell.setGeometry(10, 70, 30, 32);
        cell.show();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&cell);
        QVERIFY(dynamic_cast<AccessibleLineEdit*>(accessible) != nullptr);
        QVERIFY(accessible->state().editable);
        for (const bool readOnly : {false, true}) {
            cell.setReadOnly(readOnly);
            cell.replaceText(QStringLiteral("中"));
            // Taken after the program's own replaceText(), so that the difference below counts
            // just the calls made by `writes`.
            const int before = handler.writes;
            const QStringList left = writes(&cell, accessible);
            QCOMPARE(left, QStringList({QStringLiteral("insert: 中"), QStringLiteral("delete: 中"),
                                        QStringLiteral("replace: 中"), QStringLiteral("value: 中")}));
            // One report for each of insert, delete, replace and value, in the editable round as
            // in the locked one.
            QCOMPARE(handler.writes - before, 4);
        }
        QCOMPARE(handler.pastes, 0);
        // The program's own writes and the line edit's keys go on as before.
        cell.setReadOnly(false);
        // The loop leaves 中 in a locked cell. It is unlocked and emptied first, so that the typed
        // "ab" is the whole text.
        cell.replaceText(QString());
        cell.setFocus();
        QTest::keyClicks(&cell, QStringLiteral("ab"));
        QCOMPARE(cell.text(), QStringLiteral("ab"));
        QCOMPARE(accessible->textInterface()->text(0, 2), QStringLiteral("ab"));
    }

    // On the exam's window: a write into a cell during an exam is counted
    // as refused, one outside an exam is not, and neither changes the board;
    // the top bar's boxes refuse theirs too.
    void examCountsTheCellsRefusals()
    {
        WindowFixture fixture(numberedPassage(1000).bytes, noTick);
        QVERIFY(fixture.show());
        // Three attempts on one cell. The deletion finds the cell empty and still counts as an
        // attempt, as the total of 6 below shows.
        const auto writeAll = [&fixture](int cell) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(fixture.parts.cell(cell));
            accessible->editableTextInterface()->replaceText(0, 0, QStringLiteral("水"));
            accessible->editableTextInterface()->insertText(0, QStringLiteral("水"));
            accessible->editableTextInterface()->deleteText(0, 1);
        };
        writeAll(0);
        // The three attempts made before the start are not counted, so the later total begins at
        // 0.
        QCOMPARE(fixture.exam.integrity().refusedAccessibleWrites, 0);
        QVERIFY(fixture.startAndReveal());
        writeAll(0);
        writeAll(149);
        // Three attempts on the first cell and three on the last one, 149, make 6.
        QCOMPARE(fixture.exam.integrity().refusedAccessibleWrites, 6);
        QCOMPARE(fixture.exam.integrity().refusedPastes, 0);
        // Every cell is checked, not just the two written to, so a write that landed in another
        // cell would be found as well.
        for (int k = 0; k < exam::cellCount; ++k)
            QVERIFY2(fixture.parts.cell(k)->text().isEmpty(), qPrintable(QString::number(k)));
        QLineEdit* clock = fixture.window.findChild<QLineEdit*>(QStringLiteral("clock"));
        // Kept rather than written out as a fixed text. With a tick only every hour, the clock
        // cannot change by itself between this read and the comparison.
        const QString shown = clock->text();
        QAccessible::queryAccessibleInterface(clock)->editableTextInterface()->replaceText(0, 3, QStringLiteral("999"));
        QCOMPARE(clock->text(), shown);
        // Still 6: the clock refuses the write, but it is no answer cell and does not add to the
        // exam's count.
        QCOMPARE(fixture.exam.integrity().refusedAccessibleWrites, 6);
    }

private:
    // Parent of both line edits and their watchers, which are deleted with it; the two pointers
    // below own nothing.
    QWidget window_;
    QLineEdit* theirs_ = nullptr;
    QLineEdit* ours_ = nullptr;
};

// The macro creates the application object before the test object, which the QWidget member needs:
// no widget can be made without a QApplication.
QTEST_MAIN(TestAccessibleLineEdit)
#include "test_accessible_line_edit.moc"
