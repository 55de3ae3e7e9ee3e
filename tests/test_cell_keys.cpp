/*
 * Runs one table of key sequences twice: through the board's key handlers over the fake window,
 * then as key events sent to a real Form1. A row gives the starting texts, lock state and cell,
 * the keys, and the texts and focus that must result. The fake has no text box behind it, so the
 * first run adds the box's own editing after the board's handlers; on Form1 the widgets do their
 * own. A row therefore has to hold for both.
 */
#include "exam/board.h"
#include "fake_window.h"
#include "window/answer_box.h"
#include "window/form1.h"

#include <QInputMethod>
#include <QInputMethodEvent>
#include <QtTest>

using window::Form1;

namespace {

// "k=text" entries: the cells that hold text; every other cell is empty.
using Cells = QMap<int, QString>;

// Splits at the first '=' and keeps the rest untouched, so "149= " gives cell 149 a single space.
// A later entry for the same cell replaces an earlier one.
Cells cells(const QStringList& entries)
{
    Cells result;
    for (const QString& entry : entries) {
        const qsizetype eq = entry.indexOf(u'=');
        result[entry.left(eq).toInt()] = entry.mid(eq + 1);
    }
    return result;
}

// Key names used in the tables; anything else is a character typed as one key.
struct NamedKey {
    const char* name;
    Qt::Key key;
    char16_t character;  // 0: the key carries none
};
const NamedKey namedKeys[] = {
    {"Right", Qt::Key_Right, 0}, {"Left", Qt::Key_Left, 0},   {"Down", Qt::Key_Down, 0},
    {"Up", Qt::Key_Up, 0},       {"Space", Qt::Key_Space, u' '}, {"Back", Qt::Key_Backspace, 8},
};

// A null result means the token is typed as text. "Space" is the named key, while " " would count
// as a character with key code 0.
const NamedKey* named(const QString& token)
{
    for (const NamedKey& key : namedKeys)
        if (token == QLatin1String(key.name))
            return &key;
    return nullptr;
}

// A key added to namedKeys needs a case here too, or the board is handed 0, as it is for a typed
// character.
qint16 keyCodeOf(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Right: return exam::key::right;
    case Qt::Key_Left: return exam::key::left;
    case Qt::Key_Down: return exam::key::down;
    case Qt::Key_Up: return exam::key::up;
    case Qt::Key_Space: return exam::key::space;
    case Qt::Key_Backspace: return exam::key::backspace;
    default: return 0;
    }
}

// A text box's own handling of a key with the caret at the end, for the fake.
void ordinaryHandling(FakeWindow::Answer& answer, char16_t character, const QString& text)
{
    // A locked box neither inserts nor deletes, so what the board clears stays cleared: "6=中文"
    // followed by 國 ends empty when locked.
    if (answer.locked)
        return;
    if (character == 8)
        answer.text.chop(1);
    else if (character != 0)
        answer.text += text;
}

// The expected focus follows rows of 25 cells, 0 to 149: Down from 24 gives 24 + 25 = 49, while
// from 130 it would give 155, past the end, so the focus stays. `none` as the expected texts means
// that the whole board must end up blank.
void keyTable()
{
    QTest::addColumn<QStringList>("initial");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("from");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("focus");

    const QStringList none;
    QTest::newRow("Right crosses a row end") << none << false << 24 << QStringList{"Right"} << none << 25;
    QTest::newRow("Down from the row end") << none << false << 24 << QStringList{"Down"} << none << 49;
    QTest::newRow("Left back over a row end") << none << false << 25 << QStringList{"Left"} << none << 24;
    QTest::newRow("Up to the first row") << none << false << 25 << QStringList{"Up"} << none << 0;
    QTest::newRow("last cell: Right, Down, Space stay")
        << none << false << 149 << QStringList{"Right", "Down", "Space"} << QStringList{"149= "} << 149;
    QTest::newRow("first cell: Left, Up, Backspace stay")
        << none << false << 0 << QStringList{"Left", "Up", "Back"} << none << 0;
    QTest::newRow("bottom row: Down stays") << none << false << 130 << QStringList{"Down"} << none << 130;
    QTest::newRow("Space skips an empty cell, leaving a space")
        << none << false << 10 << QStringList{"Space"} << QStringList{"10= "} << 11;
    // Space leaves " " in cell 10 and moves to 11, Left returns to 10, and 中 must then take the
    // place of the space, not join it.
    QTest::newRow("a character replaces a skipped cell's space")
        << none << false << 10 << QStringList{"Space", "Left", "中"} << QStringList{"10=中"} << 11;
    // The box's own deletion falls on cell 11, which is already empty, so clearing cell 10 has to
    // come from the board.
    QTest::newRow("Backspace in an empty cell erases the one before")
        << QStringList{"10=中"} << false << 11 << QStringList{"Back"} << none << 10;
    QTest::newRow("Backspace in a skipped cell steps back too")
        << QStringList{"10=中", "11= "} << false << 11 << QStringList{"Back"} << none << 10;
    QTest::newRow("Backspace in a cell with text deletes there")
        << QStringList{"7=中文"} << false << 7 << QStringList{"Back"} << QStringList{"7=中"} << 7;
    QTest::newRow("three characters fill three cells")
        << none << false << 0 << QStringList{"中", "文", "國"} << QStringList{"0=中", "1=文", "2=國"} << 3;
    QTest::newRow("a second character joins the first and moves on")
        << QStringList{"5=中"} << false << 5 << QStringList{"文"} << QStringList{"5=中文"} << 6;
    QTest::newRow("a third character starts the cell afresh")
        << QStringList{"5=中文"} << false << 5 << QStringList{"國"} << QStringList{"5=國"} << 5;
    QTest::newRow("Space in a filled cell moves on and inserts")
        << QStringList{"8=中"} << false << 8 << QStringList{"Space"} << QStringList{"8=中 "} << 9;
    QTest::newRow("the last cell takes a character and keeps the focus")
        << none << false << 149 << QStringList{"中"} << QStringList{"149=中"} << 149;
    QTest::newRow("locked: a character only moves the focus")
        << none << true << 3 << QStringList{"中", "文"} << none << 5;
    QTest::newRow("locked: Backspace still erases the cell before")
        << QStringList{"3=中"} << true << 4 << QStringList{"Back"} << none << 3;
    QTest::newRow("locked: a third character still empties the cell")
        << QStringList{"6=中文"} << true << 6 << QStringList{"國"} << none << 6;
    // The focus goes 30, 5, 6, 31 and back to 30.
    QTest::newRow("locked: arrows move as usual")
        << none << true << 30 << QStringList{"Up", "Right", "Down", "Left"} << none << 30;
}

// The current row of keyTable().
struct KeyCase {
    QStringList initial;
    bool locked;
    int from;
    QStringList keys;
    QStringList expected;
    int focus;
};

// QFETCH looks columns up by name and type in the running test's table, so these must match
// keyTable().
KeyCase fetchKeyCase()
{
    QFETCH(QStringList, initial);
    QFETCH(bool, locked);
    QFETCH(int, from);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    QFETCH(int, focus);
    return {initial, locked, from, keys, expected, focus};
}

// Goes through the whole board, not just the listed cells: value() gives an empty string for a
// cell that is not in `expected`, so stray text anywhere fails.
void compareCells(const std::function<QString(int)>& text, const Cells& expected)
{
    for (int k = 0; k < exam::cellCount; ++k)
        QVERIFY2(text(k) == expected.value(k), qPrintable(QStringLiteral("cell %1 holds \"%2\", expected \"%3\"")
                                                               .arg(k)
                                                               .arg(text(k), expected.value(k))));
}

// A Form1 whose close and fatal report do not end the test.
class TestForm : public Form1 {
public:
    void endProgram() override {}
    void reportFatal(const QString& message) override { QFAIL(qPrintable(message)); }
};

} // namespace

class TestCellKeys : public QObject {
    Q_OBJECT
private slots:
    void keysOnFake_data() { keyTable(); }
    void keysOnFake()
    {
        const auto [initial, locked, from, keys, expected, focus] = fetchKeyCase();

        FakeWindow window;
        exam::Board board(window);
        for (auto [k, text] : cells(initial).asKeyValueRange())
            window.answers[k].text = text;
        for (auto& answer : window.answers)
            answer.locked = locked;
        window.focus = static_cast<qint16>(from);

        for (const QString& token : keys) {
            // The cell that received the key handles all of it.
            const qint16 k = window.focus;
            const NamedKey* key = named(token);
            board.ans_KeyDown(k, key ? keyCodeOf(key->key) : 0, 0);
            const char16_t character = key ? key->character : token.at(0).unicode();
            // Arrow keys carry no character and stop at key-down.
            if (character != 0)
                board.ans_KeyPress(k, character);
            // Comes last, so that it edits what the board left in the cell: with 中文 already
            // emptied, adding 國 gives 國. It uses `k`, not the current focus, which the handlers
            // may have moved.
            ordinaryHandling(window.answers[k], character, key ? QString(QChar(character)) : token);
        }

        compareCells([&](int k) { return window.answers[k].text; }, cells(expected));
        QCOMPARE(window.focus, qint16(focus));
    }

    void keysOnForm1_data() { keyTable(); }
    void keysOnForm1()
    {
        const auto [initial, locked, from, keys, expected, focus] = fetchKeyCase();

        TestForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.setStartEnabled(false);  // Enter would start an exam otherwise
        for (qint16 k = 0; k < exam::cellCount; ++k)
            form.setAnswerLocked(k, locked);
        for (auto [k, text] : cells(initial).asKeyValueRange())
            form.setAnswerText(static_cast<qint16>(k), text);
        form.focusAnswer(static_cast<qint16>(from));

        for (const QString& token : keys) {
            // Asked again for each key, since the one before may have moved the focus.
            QWidget* receiver = QApplication::focusWidget();
            QVERIFY(receiver);
            // A character such as 中 has no Qt key of its own, so it is sent as the event's text
            // under Key_unknown.
            if (const NamedKey* key = named(token))
                QTest::keyClick(receiver, key->key);
            else
                QTest::sendKeyEvent(QTest::Click, receiver, Qt::Key_unknown, token, Qt::NoModifier);
        }

        compareCells([&](int k) { return form.ans[k]->text(); }, cells(expected));
        QCOMPARE(QApplication::focusWidget(), form.ans[focus]);
    }

    // Shift+Right must go from 40 to 41 and Ctrl+Down from 41 to 66, as the bare arrows would,
    // instead of selecting text or being ignored.
    void modifiersMakeNoDifference()
    {
        TestForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.focusAnswer(40);
        QTest::keyClick(form.ans[40], Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.ans[41]);
        QTest::keyClick(form.ans[41], Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), form.ans[66]);
    }
};

// Form1 is made of widgets, so this needs a full QApplication, not the guiless main.
QTEST_MAIN(TestCellKeys)
#include "test_cell_keys.moc"
