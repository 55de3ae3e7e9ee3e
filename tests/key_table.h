// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The key table: keys typed into the board from one cell, and the board they
// leave. It runs against the key rules alone (tests/exam/test_key_rules.cpp)
// and against the real window (tests/window/test_cell_keys.cpp).

#include "exam/board.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTest>

namespace keytable {

// "k=text" entries: the cells that hold text; every other cell is empty.
using Cells = QMap<int, QString>;

// Splits at the first '=', so the text may itself hold one, and "149= " gives cell 149 a single
// space. Entries need their '='. When a cell is named twice, the later entry wins.
inline Cells cells(const QStringList& entries)
{
    Cells result;
    for (const QString& entry : entries) {
        const qsizetype eq = entry.indexOf(u'=');
        result[entry.left(eq).toInt()] = entry.mid(eq + 1);
    }
    return result;
}

// Key names used in the table; any other token is a character typed as one key.
struct NamedKey {
    const char* name;
    Qt::Key key;
    char16_t character;  // 0: the key carries none
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
// Escape and Ctrl+A carry control characters, as X11 delivers them.
inline const NamedKey namedKeys[] = {
    {"Right", Qt::Key_Right, 0},    {"Left", Qt::Key_Left, 0},
    {"Down", Qt::Key_Down, 0},      {"Up", Qt::Key_Up, 0},
    {"Space", Qt::Key_Space, u' '}, {"Back", Qt::Key_Backspace, 8},
    {"Esc", Qt::Key_Escape, 0x1b},  {"Ctrl+A", Qt::Key_A, 0x01, Qt::ControlModifier},
};

// Compares the whole token, case included. Null means the token is no key name and is to be typed
// as the character it holds. The pointer goes into the static table, so it stays valid.
inline const NamedKey* named(const QString& token)
{
    for (const NamedKey& key : namedKeys)
        if (token == QLatin1String(key.name))
            return &key;
    return nullptr;
}

// Names and types here must agree with the QFETCH calls in fetch(), and their order with the
// values each row streams in addRows().
inline void addColumns()
{
    QTest::addColumn<QStringList>("initial");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("from");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("focus");
}

inline void addRows()
{
    // Columns must exist before the first row is added.
    addColumns();
    const QStringList none;
    QTest::newRow("Right crosses a row end") << none << false << 24 << QStringList{"Right"} << none << 25;
    // The rows show the board's shape: 24 + 25 = 49 is one row down, and 149 is the last cell.
    QTest::newRow("Down from the row end") << none << false << 24 << QStringList{"Down"} << none << 49;
    QTest::newRow("Left back over a row end") << none << false << 25 << QStringList{"Left"} << none << 24;
    QTest::newRow("Up to the first row") << none << false << 25 << QStringList{"Up"} << none << 0;
    // Right and Down have nowhere to go; Space still writes its character, though the focus cannot
    // move on.
    QTest::newRow("last cell: Right, Down, Space stay")
        << none << false << 149 << QStringList{"Right", "Down", "Space"} << QStringList{"149= "} << 149;
    QTest::newRow("first cell: Left, Up, Backspace stay")
        << none << false << 0 << QStringList{"Left", "Up", "Back"} << none << 0;
    // 130 + 25 = 155 lies past the last cell, 149, so the key does nothing.
    QTest::newRow("bottom row: Down stays") << none << false << 130 << QStringList{"Down"} << none << 130;
    QTest::newRow("Space skips an empty cell, leaving a space")
        << none << false << 10 << QStringList{"Space"} << QStringList{"10= "} << 11;
    // Space writes " " in 10 and moves to 11, Left returns to 10, and the character then takes the
    // place of the space instead of joining it as a second one.
    QTest::newRow("a character replaces a skipped cell's space")
        << none << false << 10 << QStringList{"Space", "Left", "中"} << QStringList{"10=中"} << 11;
    QTest::newRow("Backspace in an empty cell erases the one before")
        << QStringList{"10=中"} << false << 11 << QStringList{"Back"} << none << 10;
    // A lone space counts as empty here: one Backspace clears it in 11 and also erases cell 10,
    // where the focus ends.
    QTest::newRow("Backspace in a skipped cell steps back too")
        << QStringList{"10=中", "11= "} << false << 11 << QStringList{"Back"} << none << 10;
    QTest::newRow("Backspace in a cell with text deletes there")
        << QStringList{"7=中文"} << false << 7 << QStringList{"Back"} << QStringList{"7=中"} << 7;
    QTest::newRow("three characters fill three cells")
        << none << false << 0 << QStringList{"中", "文", "國"} << QStringList{"0=中", "1=文", "2=國"} << 3;
    QTest::newRow("a second character joins the first and moves on")
        << QStringList{"5=中"} << false << 5 << QStringList{"文"} << QStringList{"5=中文"} << 6;
    // A cell holds two characters at most. The third clears it and goes in as the first, and the
    // focus stays at 5, unlike a character typed into an empty cell.
    QTest::newRow("a third character starts the cell afresh")
        << QStringList{"5=中文"} << false << 5 << QStringList{"國"} << QStringList{"5=國"} << 5;
    QTest::newRow("Space in a filled cell moves on and inserts")
        << QStringList{"8=中"} << false << 8 << QStringList{"Space"} << QStringList{"8=中 "} << 9;
    QTest::newRow("the last cell takes a character and keeps the focus")
        << none << false << 149 << QStringList{"中"} << QStringList{"149=中"} << 149;
    // Two characters move the focus from 3 to 5 and leave no text.
    QTest::newRow("locked: a character only moves the focus")
        << none << true << 3 << QStringList{"中", "文"} << none << 5;
    QTest::newRow("locked: Backspace still erases the cell before")
        << QStringList{"3=中"} << true << 4 << QStringList{"Back"} << none << 3;
    // The cell is cleared for the third character, which the lock then keeps out, so the cell ends
    // empty with the focus still on it.
    QTest::newRow("locked: a third character still empties the cell")
        << QStringList{"6=中文"} << true << 6 << QStringList{"國"} << none << 6;
    QTest::newRow("Escape in an empty cell leaves cell and cursor")
        << none << false << 10 << QStringList{"Esc"} << none << 10;
    QTest::newRow("Escape in a skipped cell keeps its space")
        << QStringList{"10= "} << false << 10 << QStringList{"Esc"} << QStringList{"10= "} << 10;
    QTest::newRow("Ctrl+A in a cell holding two leaves its text")
        << QStringList{"5=中文"} << false << 5 << QStringList{"Ctrl+A"} << QStringList{"5=中文"} << 5;
    QTest::newRow("Ctrl+A in an empty cell leaves the cursor")
        << none << false << 5 << QStringList{"Ctrl+A", "Esc"} << none << 5;
    QTest::newRow("locked: Escape in a cell holding two leaves it")
        << QStringList{"6=中文"} << true << 6 << QStringList{"Esc"} << QStringList{"6=中文"} << 6;
    // The path is 30, 5, 6, 31 and back to 30.
    QTest::newRow("locked: arrows move as usual")
        << none << true << 30 << QStringList{"Up", "Right", "Down", "Left"} << none << 30;
}

// The current row of the table.
struct Row {
    QStringList initial;
    bool locked;
    int from;
    QStringList keys;
    QStringList expected;
    int focus;
};

inline Row fetch()
{
    QFETCH(QStringList, initial);
    QFETCH(bool, locked);
    QFETCH(int, from);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    QFETCH(int, focus);
    // Filled by position, so the values must follow the order of Row's fields.
    return {initial, locked, from, keys, expected, focus};
}

// Fails the test at the first cell whose text differs from `expected`.
template <typename TextOf>
void compareCells(TextOf textOf, const Cells& expected)
{
    // QVERIFY2 returns from this function alone. A caller that does more afterwards has to ask
    // QTest::currentTestFailed() whether to go on.
    for (int k = 0; k < exam::cellCount; ++k) {
        const QString text = textOf(k);
        // Cells missing from `expected` read as an empty string, so stray text in an unlisted cell
        // fails too. The two texts go into one arg() call, so a "%3" inside the first is not taken
        // for a placeholder.
        QVERIFY2(
            text == expected.value(k),
            qPrintable(QStringLiteral("cell %1 holds \"%2\", expected \"%3\"").arg(k).arg(text, expected.value(k))));
    }
}

}  // namespace keytable
