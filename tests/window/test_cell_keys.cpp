// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "key_table.h"
#include "window_fixture.h"

#include <QtTest>

#include <chrono>

namespace {

// No tick comes while a case runs.
constexpr std::chrono::hours noTick(1);

// The window with every cell open and start disabled, as during an exam, so
// Enter could not start one.
struct OpenBoard : WindowFixture {
    OpenBoard() : WindowFixture(numberedPassage(1000).bytes, noTick) {}

    [[nodiscard]] bool open()
    {
        if (!show())
            return false;
        openCells();
        return true;
    }
};

// Types one key or character into whichever widget has the focus.
void type(const QString& token)
{
    QWidget* receiver = QApplication::focusWidget();
    QVERIFY(receiver);
    if (const keytable::NamedKey* key = keytable::named(token))
        QTest::sendKeyEvent(QTest::Click, receiver, key->key,
                            key->character ? QString(QChar(key->character)) : QString(), key->modifiers);
    else
        QTest::sendKeyEvent(QTest::Click, receiver, Qt::Key_unknown, token, Qt::NoModifier);
}

}  // namespace

class TestCellKeys : public QObject {
    Q_OBJECT
private slots:
    void keysOnTheWindow_data() { keytable::addRows(); }
    void keysOnTheWindow()
    {
        const keytable::Row row = keytable::fetch();
        OpenBoard board;
        QVERIFY(board.open());
        InputRouter& input = board.parts.input();
        for (int k = 0; k < exam::cellCount; ++k)
            input.setLocked(k, row.locked);
        for (auto [k, text] : keytable::cells(row.initial).asKeyValueRange())
            input.writeText(k, text);
        input.focusCell(row.from);

        for (const QString& token : row.keys) {
            type(token);
            if (QTest::currentTestFailed())
                return;
        }

        keytable::compareCells([&](int k) { return board.parts.cell(k)->text(); }, keytable::cells(row.expected));
        QCOMPARE(QApplication::focusWidget(), board.parts.cell(row.focus));
    }

    void modifiersMakeNoDifference_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("focus");
        QTest::newRow("Shift+Right") << Qt::Key_Right << Qt::KeyboardModifiers(Qt::ShiftModifier) << 40 << 41;
        QTest::newRow("Ctrl+Down") << Qt::Key_Down << Qt::KeyboardModifiers(Qt::ControlModifier) << 41 << 66;
        QTest::newRow("Shift+Left") << Qt::Key_Left << Qt::KeyboardModifiers(Qt::ShiftModifier) << 40 << 39;
        QTest::newRow("Ctrl+Shift+Up") << Qt::Key_Up << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                       << 40 << 15;
    }

    void modifiersMakeNoDifference()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, from);
        QFETCH(int, focus);
        OpenBoard board;
        QVERIFY(board.open());
        board.parts.input().focusCell(from);

        QTest::keyClick(QApplication::focusWidget(), key, modifiers);

        QCOMPARE(QApplication::focusWidget(), board.parts.cell(focus));
    }

    void deleteIsAnEditingKey_data()
    {
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("expected");
        // Through the character rules, DEL would start the full cell afresh.
        QTest::newRow("caret at the end") << 2 << QStringLiteral("中文");
        QTest::newRow("caret at the start") << 0 << QStringLiteral("文");
    }

    // Delete carries a character (DEL, as X11 delivers it) but is handled as
    // the line edit handles it, with the focus left in its cell.
    void deleteIsAnEditingKey()
    {
        QFETCH(int, caret);
        QFETCH(QString, expected);
        OpenBoard board;
        QVERIFY(board.open());
        InputRouter& input = board.parts.input();
        input.writeText(12, QStringLiteral("中文"));
        input.focusCell(12);
        board.parts.cell(12)->setCursorPosition(caret);

        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_Delete, QString(QChar(0x7f)),
                            Qt::NoModifier);

        QCOMPARE(board.parts.cell(12)->text(), expected);
        QCOMPARE(QApplication::focusWidget(), board.parts.cell(12));
        QVERIFY(board.parts.cell(13)->text().isEmpty());
    }
};

QTEST_MAIN(TestCellKeys)
#include "test_cell_keys.moc"
