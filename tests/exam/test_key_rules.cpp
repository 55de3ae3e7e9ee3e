// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/board.h"
#include "exam/key_rules.h"
#include "key_table.h"

#include <QtTest>

#include <array>
#include <type_traits>

using exam::KeyOutcome;
using namespace Qt::StringLiterals;

namespace exam {

// How QCOMPARE shows an outcome that differs.
char* toString(const KeyOutcome& outcome)
{
    // QtTest frees this string with delete[], so it must come from qstrdup, which also copies the
    // bytes before the temporary QByteArray dies at the end of the statement. An outcome of focus
    // 11 with only emptyCell set reads "{focus 11, emptyCell}".
    return qstrdup(QByteArray("{focus " + QByteArray::number(outcome.focus) + (outcome.emptyCell ? ", emptyCell" : "")
                              + (outcome.emptyFocus ? ", emptyFocus" : "") + "}")
                       .constData());
}

}  // namespace exam

namespace {

// This value lies below 0x20, so a test for control characters has to make an exception for it.
constexpr char32_t backspace = 8;
constexpr char32_t nonBmp = 0x20000;  // 𠀀, two UTF-16 units

// A character above 0xFFFF comes back as a surrogate pair, so the string's size is then 2, not 1.
QString textOf(char32_t character) { return QString::fromUcs4(&character, 1); }

// Shift or Ctrl with an arrow moves as the arrow alone: the rules never see
// the modifiers.
static_assert(std::is_same_v<decltype(&exam::keyDown), KeyOutcome (*)(int, Qt::Key)>);

// The board as the window keeps it, with each answer cell's own handling of
// a key: the caret at the end, nothing entered while locked.
struct Board {
    // Indexed from 0 to cellCount - 1 in reading order; a new board has all its cells empty.
    std::array<QString, exam::cellCount> cells;
    int focus = 0;
    bool locked = false;

    // The order matters: the cell that took the key is emptied first, then the focus moves, and
    // only then is the newly focused cell emptied. With cell 11 and the outcome {10, true, true},
    // cell 11 is cleared, the focus goes to 10 and cell 10 is cleared.
    void apply(int cell, const KeyOutcome& outcome)
    {
        if (outcome.emptyCell)
            cells[cell].clear();
        focus = outcome.focus;
        if (outcome.emptyFocus)
            cells[focus].clear();
    }

    // The line edit inserts no control character (Escape, Ctrl+A's select-all
    // leaves the text).
    void ordinaryHandling(int cell, char32_t character)
    {
        // The lock stops only this step; outcomes of the key rules go through apply, which does
        // not look at it. A character of 0 stands for a key that carries none.
        if (locked || character == 0 || (character != backspace && (character < 0x20 || character == 0x7f)))
            return;
        // When the rules have just emptied the cell for a lone space, chop finds an empty string
        // and changes nothing.
        if (character == backspace)
            cells[cell].chop(1);
        else
            cells[cell] += textOf(character);
    }

    // One key in the cell that has the focus: the key going down, then its
    // character, then the cell's own handling, all in that cell.
    void type(Qt::Key key, char32_t character)
    {
        // Taken before apply moves the focus. A first character typed in cell 5 moves the focus to
        // 6, and without this copy the character would land in cell 6.
        const int k = focus;
        // Space moves here and again by its character, but both outcomes are computed from k, so
        // from cell 10 the focus is set to 11 twice and never reaches 12.
        apply(k, exam::keyDown(k, key));
        if (character != 0)
            apply(k, exam::characterTyped(k, character, cells[k]));
        // Must follow the rules: a third character has the cell emptied first and is then inserted
        // alone. The other way round, the new character would be cleared too.
        ordinaryHandling(k, character);
    }
};

}  // namespace

// QtTest runs each slot once per row of the function of the same name ending in _data. The first
// two tests check single outcomes of the rules; keyTable chains them on a Board to check whole key
// sequences.
class TestKeyRules : public QObject {
    Q_OBJECT
private slots:
    void keyDown_data()
    {
        // Each value streamed into a row must have exactly its column's type, and QFETCH must name
        // the same type again.
        QTest::addColumn<int>("cell");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("focus");
        QTest::newRow("Right") << 10 << Qt::Key_Right << 11;
        // Rows are 25 cells wide, so cell 24 ends the first row and 25 starts the second. Left and
        // Right treat the board as one long line.
        QTest::newRow("Right over a row end") << 24 << Qt::Key_Right << 25;
        QTest::newRow("Right in the last cell") << 149 << Qt::Key_Right << 149;
        QTest::newRow("Left over a row end") << 25 << Qt::Key_Left << 24;
        QTest::newRow("Left in the first cell") << 0 << Qt::Key_Left << 0;
        QTest::newRow("Down a whole row") << 24 << Qt::Key_Down << 49;
        // 124 + 25 = 149 is the last move down that fits; from 125 the sum would be 150, past the
        // last cell, so the cursor stays.
        QTest::newRow("Down into the bottom row") << 124 << Qt::Key_Down << 149;
        QTest::newRow("Down in the bottom row") << 125 << Qt::Key_Down << 125;
        QTest::newRow("Down in the last cell") << 149 << Qt::Key_Down << 149;
        QTest::newRow("Up a whole row") << 25 << Qt::Key_Up << 0;
        QTest::newRow("Up from the bottom row") << 149 << Qt::Key_Up << 124;
        // 24 - 25 would be negative, so the cursor stays instead of wrapping or going to cell 0.
        QTest::newRow("Up in the first row") << 24 << Qt::Key_Up << 24;
        QTest::newRow("Space") << 10 << Qt::Key_Space << 11;
        QTest::newRow("Space in the last cell") << 149 << Qt::Key_Space << 149;
        // Backspace does its work as the character it carries.
        QTest::newRow("Backspace") << 11 << Qt::Key_Backspace << 11;
        // This row and those after it are keys without a rule, which must leave the cursor where
        // it is.
        QTest::newRow("Delete") << 11 << Qt::Key_Delete << 11;
        QTest::newRow("Return") << 11 << Qt::Key_Return << 11;
        QTest::newRow("Tab") << 11 << Qt::Key_Tab << 11;
        QTest::newRow("Home") << 11 << Qt::Key_Home << 11;
        QTest::newRow("a letter") << 11 << Qt::Key_A << 11;
        QTest::newRow("an input method's key") << 11 << Qt::Key_unknown << 11;
    }

    // A key going down only ever moves the cursor.
    void keyDown()
    {
        QFETCH(int, cell);
        QFETCH(Qt::Key, key);
        QFETCH(int, focus);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(exam::keyDown(cell, key), (KeyOutcome{focus, false, false}));
    }

    // The text column is what the cell holds before the character goes in. The expected values are
    // the rules' orders only, since inserting or deleting the character is left to the cell.
    void characterTyped_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<uint>("character");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("emptyCell");
        QTest::addColumn<bool>("emptyFocus");
        // Typed as uint to match the column, because a char32_t value would not be accepted there.
        const uint zhong = U'中';
        const uint space = U' ';
        const uint back = backspace;
        const QString none;
        QTest::newRow("a character in an empty cell") << 0 << zhong << none << 1 << false << false;
        QTest::newRow("a character over a row end") << 24 << zhong << none << 25 << false << false;
        QTest::newRow("a second character") << 5 << zhong << u"文"_s << 6 << false << false;
        // Two units already fill the cell, so it is emptied and keeps the cursor: the new
        // character is the first of a fresh entry, and a second may follow.
        QTest::newRow("a third character starts afresh") << 5 << zhong << u"中文"_s << 5 << true << false;
        QTest::newRow("two spaces count as two") << 5 << zhong << u"  "_s << 5 << true << false;
        // A lone space counts as a blank cell, so the character replaces it and the cursor moves
        // on as from an empty cell.
        QTest::newRow("a character replaces a lone space") << 10 << zhong << u" "_s << 11 << true << false;
        QTest::newRow("the last cell keeps the cursor") << 149 << zhong << none << 149 << false << false;
        QTest::newRow("the last cell holding two") << 149 << zhong << u"中文"_s << 149 << true << false;

        QTest::newRow("Space in an empty cell") << 10 << space << none << 11 << false << false;
        QTest::newRow("Space after a lone space") << 10 << space << u" "_s << 11 << true << false;
        // Unlike other characters, Space leaves a full cell's text alone and just moves on.
        QTest::newRow("Space in a cell holding two") << 10 << space << u"中文"_s << 11 << false << false;
        QTest::newRow("Space in the last cell") << 149 << space << none << 149 << false << false;

        // Nothing is left to delete here, so the deletion carries over to the cell before: 11
        // moves to 10 and empties it.
        QTest::newRow("Backspace in an empty cell") << 11 << back << none << 10 << false << true;
        QTest::newRow("Backspace in an empty cell, over a row end") << 25 << back << none << 24 << false << true;
        QTest::newRow("Backspace in a lone space") << 11 << back << u" "_s << 10 << true << true;
        // No order from the rules: the cell's own handling deletes the character.
        QTest::newRow("Backspace in a cell with text") << 7 << back << u"中"_s << 7 << false << false;
        // No cell lies before 0, so neither a move nor emptyFocus may come out.
        QTest::newRow("Backspace in the first cell, empty") << 0 << back << none << 0 << false << false;
        QTest::newRow("Backspace in the first cell, a lone space") << 0 << back << u" "_s << 0 << true << false;

        // Outside the BMP: one character, two UTF-16 units, as the cell
        // counts them.
        QTest::newRow("non-BMP in an empty cell") << 3 << uint(nonBmp) << none << 4 << false << false;
        // The length is checked before insertion: one unit is below two, so the cursor advances
        // even though the cell will then hold three.
        QTest::newRow("non-BMP after one character") << 3 << uint(nonBmp) << u"中"_s << 4 << false << false;
        QTest::newRow("a character after one non-BMP") << 3 << zhong << textOf(nonBmp) << 3 << true << false;
        QTest::newRow("Backspace after one non-BMP") << 3 << back << textOf(nonBmp) << 3 << false << false;

        // Control characters are no typed characters: no rule at all, not
        // even the lone space's removal.
        QTest::newRow("Escape in an empty cell") << 10 << 0x1bu << none << 10 << false << false;
        // Were Escape taken for a typed character, the lone space would be cleared and the cursor
        // would move to 11.
        QTest::newRow("Escape in a lone space") << 10 << 0x1bu << u" "_s << 10 << false << false;
        QTest::newRow("Escape in the last cell") << 149 << 0x1bu << none << 149 << false << false;
        QTest::newRow("Ctrl+A in a cell holding two") << 5 << 0x01u << u"中文"_s << 5 << false << false;
        QTest::newRow("Ctrl+A in a cell holding one") << 5 << 0x01u << u"中"_s << 5 << false << false;
        QTest::newRow("Return (CR)") << 5 << 0x0du << none << 5 << false << false;
        QTest::newRow("Tab (HT)") << 5 << 0x09u << none << 5 << false << false;
        QTest::newRow("NUL") << 5 << 0x00u << none << 5 << false << false;
        QTest::newRow("US, the last C0") << 5 << 0x1fu << u"中文"_s << 5 << false << false;
        QTest::newRow("DEL (Delete)") << 5 << 0x7fu << u"中文"_s << 5 << false << false;
        QTest::newRow("a C1 control (NEL)") << 5 << 0x85u << none << 5 << false << false;
        QTest::newRow("APC, the last C1") << 5 << 0x9fu << u"中文"_s << 5 << false << false;
        // Together with the rows for 0x1f, 0x7f and 0x9f, this pins both edges of the control
        // ranges.
        QTest::newRow("NBSP after the C1 range is a character") << 5 << 0xa0u << none << 6 << false << false;
        QTest::newRow("tilde before DEL is a character") << 5 << uint(U'~') << none << 6 << false << false;
    }

    void characterTyped()
    {
        QFETCH(int, cell);
        QFETCH(uint, character);
        QFETCH(QString, text);
        QFETCH(int, focus);
        QFETCH(bool, emptyCell);
        QFETCH(bool, emptyFocus);
        QCOMPARE(exam::characterTyped(cell, char32_t(character), text), (KeyOutcome{focus, emptyCell, emptyFocus}));
    }

    // The key table shared with the window's key tests, on a board of plain
    // strings.
    void keyTable_data() { keytable::addRows(); }
    void keyTable()
    {
        const keytable::Row row = keytable::fetch();
        Board board;
        // Cells the row does not name stay empty.
        for (auto [k, text] : keytable::cells(row.initial).asKeyValueRange())
            board.cells[k] = text;
        board.locked = row.locked;
        board.focus = row.from;

        for (const QString& token : row.keys) {
            if (const keytable::NamedKey* key = keytable::named(token)) {
                board.type(key->key, key->character);
            } else {
                // Counting code points rather than UTF-16 units lets a token be a single character
                // outside the BMP.
                const QList<uint> characters = token.toUcs4();
                // A failed QCOMPARE returns from the test, so front() is never called on an empty
                // list.
                QCOMPARE(characters.size(), 1);
                // Key_unknown has no rule on key down, so only the character acts, as with text
                // from an input method.
                board.type(Qt::Key_unknown, characters.front());
            }
        }

        keytable::compareCells([&](int k) { return board.cells[k]; }, keytable::cells(row.expected));
        QCOMPARE(board.focus, row.focus);
    }
};

// Starts a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestKeyRules)
#include "test_key_rules.moc"
