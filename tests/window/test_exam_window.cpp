// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam_countdown.h"
#include "passage_fixture.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <array>
#include <chrono>

using namespace std::chrono_literals;
using State = exam::Exam::State;

namespace {

// No tick comes while the case runs.
constexpr std::chrono::hours noTick(1);
// A whole exam in about five seconds. The clock follows the time truly
// elapsed, so a turn of the event loop held longer than a second of this
// exam skips a second: the countdown asserted second by second needs seconds
// longer than a loaded machine (or a sanitizer build) holds a turn.
constexpr std::chrono::milliseconds shortTick = 40ms;
// Generous: a loaded machine may take long over 120 short ticks.
constexpr int examTimeoutMs = 60000;

const QColor darkGrey(64, 64, 64);
const QColor red(255, 0, 0);

const QString wrong = QStringLiteral("錯");

QString speedLine(int speed) { return QStringLiteral("速度： 每分鐘%1字").arg(speed); }

QColor textColour(const QWidget* widget) { return widget->palette().color(QPalette::Text); }

// A control by its name in the design: "start", "clock", "answer 149", ...
// (a prompt is no widget of its own: WindowParts::prompt).
QWidget* control(WindowFixture& fixture, const QString& name)
{
    const WindowParts& parts = fixture.parts;
    const QStringList words = name.split(u' ');
    if (words.size() == 2 && words[0] == u"answer")
        return parts.cell(words[1].toInt());
    const std::pair<const char*, QWidget*> bar[] = {
        {"start", parts.startButton()},        {"result", parts.resultBox()}, {"verdict", parts.verdictBox()},
        {"time caption", parts.timeCaption()}, {"clock", parts.clockBox()},   {"print", parts.printButton()},
        {"window", &fixture.window},
    };
    for (const auto& [barName, widget] : bar)
        if (name == QLatin1String(barName))
            return widget;
    return nullptr;
}

// Records what each prompt showed when it was last painted.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(const WindowParts& parts) : parts_(parts)
    {
        for (int row = 0; row < exam::rowCount; ++row)
            parts.promptRow(row)->installEventFilter(this);
    }

    const QString& painted(int k) const { return painted_[k]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            for (int k = 0; k < exam::cellCount; ++k) {
                const WindowParts::Prompt prompt = parts_.prompt(k);
                if (watched == prompt.row && region.intersects(prompt.row->promptRect(prompt.column)))
                    painted_[k] = prompt.text();
            }
        }
        return false;
    }

private:
    const WindowParts& parts_;
    std::array<QString, exam::cellCount> painted_;
};

// The pixels of a prompt showing `text`, and those of a label made as a
// prompt is designed: a box frame, the text centred, on white, in blue.
std::pair<QImage, QImage> promptAndLabel(const WindowParts& parts, int k, const QString& text)
{
    const WindowParts::Prompt prompt = parts.prompt(k);
    prompt.row->setText(prompt.column, text);
    QLabel label;
    label.setFont(parts.cell(0)->font());
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label.setPalette(palette);
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setLineWidth(1);
    label.setAlignment(Qt::AlignCenter);
    label.setAutoFillBackground(true);
    label.setText(text);
    label.resize(prompt.geometry().size());
    const QImage drawn = prompt.row->grab(prompt.row->promptRect(prompt.column)).toImage();
    return {drawn.convertToFormat(QImage::Format_RGB32), label.grab().toImage().convertToFormat(QImage::Format_RGB32)};
}

// The moment of an exam at which the window is closed.
enum class Moment { Idle, Revealing, Running, Finished, Reported };

}  // namespace

Q_DECLARE_METATYPE(Moment)

class TestExamWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As in the program: only `ended` ends it.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void startsIdle()
    {
        WindowFixture fixture;
        ExamWindow& window = fixture.window;
        const WindowParts& parts = fixture.parts;
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QVERIFY(window.isMaximized());
        QCOMPARE(window.windowTitle(), QStringLiteral("Kestrand"));
        for (int k = 0; k < exam::cellCount; ++k) {
            QVERIFY2(parts.prompt(k).text().isEmpty(), qPrintable(QString::number(k)));
            QVERIFY2(parts.cell(k)->text().isEmpty(), qPrintable(QString::number(k)));
            QVERIFY2(parts.cell(k)->isReadOnly(), qPrintable(QString::number(k)));
        }
        QVERIFY(parts.clockBox()->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), parts.clockBox());
        QCOMPARE(parts.timeCaption()->text(), QStringLiteral("餘下時間："));
        QCOMPARE(parts.startButton()->text(), QStringLiteral("開始"));
        QVERIFY(parts.startButton()->isEnabled());
        QVERIFY(!parts.resultBox()->isVisible());
        QVERIFY(!parts.verdictBox()->isVisible());
        QVERIFY(!parts.printButton()->isVisible());
        QCOMPARE(fixture.exam.state(), State::Idle);
        QVERIFY(!countdownOf(fixture.exam)->isActive());
    }

    // What a screen reader is told: each cell's row and column, and once
    // dealt the character to type there; the top bar's boxes by name.
    void accessibleNamesAndDescriptions()
    {
        WindowFixture fixture;
        const WindowParts& parts = fixture.parts;
        QVERIFY(fixture.show());
        auto said = [](QWidget* widget, QAccessible::Text text) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            return accessible ? accessible->text(text) : QStringLiteral("(no interface)");
        };
        const std::pair<int, QString> cells[] = {
            {0, QStringLiteral("第 1 行第 1 格")},
            {24, QStringLiteral("第 1 行第 25 格")},
            {25, QStringLiteral("第 2 行第 1 格")},
            {149, QStringLiteral("第 6 行第 25 格")},
        };
        for (const auto& [k, name] : cells) {
            QCOMPARE(said(parts.cell(k), QAccessible::Name), name);
            QCOMPARE(said(parts.cell(k), QAccessible::Description), QString());
        }
        QCOMPARE(said(parts.clockBox(), QAccessible::Name), QStringLiteral("餘下時間"));
        QCOMPARE(said(parts.resultBox(), QAccessible::Name), QStringLiteral("成績"));
        QCOMPARE(said(parts.verdictBox(), QAccessible::Name), QStringLiteral("評定"));
        // The time caption is read as the clock's label, from either side.
        QAccessibleInterface* clock = QAccessible::queryAccessibleInterface(parts.clockBox());
        QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(parts.timeCaption());
        QCOMPARE(caption->role(), QAccessible::StaticText);
        const auto labels = clock->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0].first->object(), parts.timeCaption());
        const auto labelled = caption->relations(QAccessible::Labelled);
        QCOMPARE(labelled.size(), 1);
        QCOMPARE(labelled[0].first->object(), parts.clockBox());

        QVERIFY(fixture.startAndReveal());
        for (int k = 0; k < exam::cellCount; ++k) {
            const QString wanted = QStringLiteral("應輸入「%1」").arg(fixture.exam.expected()[k]);
            QVERIFY2(said(parts.cell(k), QAccessible::Description) == wanted, qPrintable(QString::number(k)));
        }
    }

    void looksAsDesigned()
    {
        WindowFixture fixture;
        const WindowParts& parts = fixture.parts;
        for (int k = 0; k < exam::cellCount; ++k) {
            const QString where = QString::number(k);
            QVERIFY2(textColour(parts.cell(k)) == darkGrey, qPrintable(where));
            const PromptRow* prompts = parts.prompt(k).row;
            QVERIFY2(prompts->palette().color(QPalette::WindowText) == QColor(0, 0, 255), qPrintable(where));
            QVERIFY2(prompts->palette().color(QPalette::Window) == QColor(Qt::white), qPrintable(where));
        }
        // Each prompt filled, framed and its text centred, as such a label.
        for (const int k : {0, 24, 25, exam::lastCell}) {
            for (const QString& text : {QString(), QStringLiteral("體"), QStringLiteral("X")}) {
                const auto [drawn, label] = promptAndLabel(parts, k, text);
                QVERIFY2(drawn == label, qPrintable(QStringLiteral("prompt %1, \"%2\"").arg(k).arg(text)));
            }
        }
        QCOMPARE(parts.verdictBox()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        for (const QLineEdit* box : {parts.resultBox(), parts.verdictBox(), parts.clockBox()})
            QVERIFY2(box->isReadOnly(), qPrintable(box->text()));

        const QString face = QStringLiteral("新細明體");
        const QWidget* const board[] = {parts.cell(0), parts.prompt(exam::lastCell).row};
        for (const QWidget* widget : board) {
            QCOMPARE(widget->font().family(), face);
            QCOMPARE(widget->font().pointSizeF(), 18.0);
        }
        const QWidget* const bar[] = {parts.startButton(), parts.resultBox(), parts.verdictBox(), parts.timeCaption(),
                                      parts.printButton()};
        for (const QWidget* widget : bar) {
            QCOMPARE(widget->font().family(), face);
            QCOMPARE(widget->font().pointSizeF(), 20.25);
            QVERIFY(!widget->font().bold());
        }
        QCOMPARE(parts.clockBox()->font().family(), face);
        QCOMPARE(parts.clockBox()->font().pointSizeF(), 24.0);
        QVERIFY(parts.clockBox()->font().bold());

        // The face found for it has Traditional Chinese glyphs: neither a
        // Simplified nor a Japanese face, and none without these characters.
        const QFont font = parts.cell(0)->font();
        const QString resolved = QFontInfo(font).family();
        QVERIFY2(resolved.contains(QStringLiteral("TC")) || resolved.contains(QStringLiteral("Ming"))
                     || resolved == face,
                 qPrintable(resolved));
        const QFontMetrics metrics(font);
        for (const char16_t character : {u'體', u'灣', u'錯'})
            QVERIFY2(metrics.inFont(QChar(character)), qPrintable(resolved));
    }

    // Each prompt is read as the label it looks like, one that Qt's own
    // interface tells of: a static text named by the prompt, the row's
    // children in the board's order, each where it is drawn.
    void promptsReadAsLabels()
    {
        WindowFixture fixture;
        const WindowParts& parts = fixture.parts;
        QVERIFY(fixture.show());
        QLabel label(&fixture.window);
        QPalette palette = label.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        label.setPalette(palette);
        label.setGeometry(0, 0, 30, 32);
        label.show();
        QAccessibleInterface* reference = QAccessible::queryAccessibleInterface(&label);
        QVERIFY(reference);
        QCOMPARE(reference->role(), QAccessible::StaticText);

        auto readAsLabel = [&](int k) -> QString {
            const WindowParts::Prompt prompt = parts.prompt(k);
            QAccessibleInterface* row = QAccessible::queryAccessibleInterface(prompt.row);
            if (!row || row->childCount() != exam::columnCount)
                return QStringLiteral("the row has no %1 children").arg(exam::columnCount);
            QAccessibleInterface* read = row->child(prompt.column);
            if (!read || !read->isValid() || read->parent() != row || row->indexOfChild(read) != prompt.column)
                return QStringLiteral("not the row's child %1").arg(prompt.column);
            const QRect box = prompt.row->promptRect(prompt.column);
            const QRect onScreen(prompt.row->mapToGlobal(box.topLeft()), box.size());
            if (read->rect() != onScreen || row->childAt(onScreen.center().x(), onScreen.center().y()) != read)
                return QStringLiteral("not where it is drawn");
            label.setText(prompt.text());
            for (const QAccessible::Text text : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                                 QAccessible::Help, QAccessible::Accelerator}) {
                if (read->text(text) != reference->text(text))
                    return QStringLiteral("text %1: \"%2\"").arg(int(text)).arg(read->text(text));
            }
            if (read->role() != reference->role() || read->childCount() != 0)
                return QStringLiteral("not a static text");
            if (read->state() != reference->state())
                return QStringLiteral("not in a label's state");
            if (read->window() != reference->window() || read->relations().size() != reference->relations().size())
                return QStringLiteral("not in a label's window or relations");
            if (read->foregroundColor() != reference->foregroundColor()
                || read->backgroundColor() != reference->backgroundColor())
                return QStringLiteral("not in a label's colours");
            if (read->textInterface() || read->editableTextInterface() || read->valueInterface()
                || !read->actionInterface()
                || read->actionInterface()->actionNames() != reference->actionInterface()->actionNames()
                || !read->imageInterface()
                || read->imageInterface()->imageSize() != reference->imageInterface()->imageSize()
                || read->imageInterface()->imageDescription() != reference->imageInterface()->imageDescription())
                return QStringLiteral("not a label's parts");
            return QString();
        };
        for (int k = 0; k < exam::cellCount; ++k) {
            const QString problem = readAsLabel(k);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("prompt %1: %2").arg(k).arg(problem)));
        }
        QVERIFY(fixture.startAndReveal());
        for (int k = 0; k < exam::cellCount; ++k) {
            const QString problem = readAsLabel(k);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("prompt %1: %2").arg(k).arg(problem)));
            const WindowParts::Prompt prompt = parts.prompt(k);
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(prompt.row)->child(prompt.column);
            QCOMPARE(read->text(QAccessible::Name), QString(fixture.exam.expected()[k]));
        }
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("start") << "start" << QRect(8, 8, 145, 33);
        QTest::newRow("result") << "result" << QRect(168, 8, 257, 33);
        QTest::newRow("verdict") << "verdict" << QRect(424, 8, 97, 33);
        QTest::newRow("time caption") << "time caption" << QRect(552, 8, 137, 33);
        QTest::newRow("clock") << "clock" << QRect(688, 8, 81, 33);
        QTest::newRow("prompt 0") << "prompt 0" << QRect(0, 48, 30, 32);
        QTest::newRow("answer 0") << "answer 0" << QRect(0, 80, 30, 32);
        QTest::newRow("answer 24") << "answer 24" << QRect(768, 80, 30, 32);
        QTest::newRow("prompt 25") << "prompt 25" << QRect(0, 136, 30, 32);
        QTest::newRow("answer 25") << "answer 25" << QRect(0, 168, 30, 32);
        QTest::newRow("answer 149") << "answer 149" << QRect(768, 520, 30, 32);
        // Under the board as start is over it, the top bar's gap away.
        QTest::newRow("print") << "print" << QRect(8, 560, 145, 33);
        // The whole top bar, board and print button's row, on a screen with room for them.
        QTest::newRow("window") << "window" << QRect(0, 0, 798, 601);
    }

    void geometry()
    {
        QFETCH(QString, control);
        QFETCH(QRect, pixels);
        WindowFixture fixture;
        if (control.startsWith(u"prompt ")) {
            QCOMPARE(fixture.parts.prompt(control.mid(7).toInt()).geometry(), pixels);
            return;
        }
        QWidget* widget = ::control(fixture, control);
        QVERIFY(widget);
        if (widget == &fixture.window)
            QCOMPARE(widget->size(), pixels.size());
        else
            QCOMPARE(widget->geometry(), pixels);
    }

    // The time caption is a label, yet looks exactly like a read-only box:
    // the same pixels as a line edit with its text, font and size, shown
    // from its first character.
    void timeCaptionLooksLikeATextBox()
    {
        WindowFixture fixture;
        QLabel* caption = fixture.parts.timeCaption();
        QLineEdit box;
        box.setReadOnly(true);
        box.setFont(caption->font());
        box.setText(caption->text());
        box.setCursorPosition(0);
        box.resize(caption->size());
        const QImage drawn = caption->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage wanted = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(drawn.size(), wanted.size());
        QVERIFY(drawn == wanted);
    }

    // Restored or on a small screen, nothing of the board is out of reach:
    // the window scrolls, and a cell the cursor moves to comes into view.
    void smallWindowScrollsToTheCursor()
    {
        WindowFixture fixture(numberedPassage(1000).bytes, noTick);
        ExamWindow& window = fixture.window;
        const WindowParts& parts = fixture.parts;
        QCOMPARE(window.minimumSize(), QSize(798, 601).boundedTo(window.screen()->availableSize()));
        window.setMinimumSize(0, 0);
        window.resize(320, 240);
        QVERIFY(fixture.show());
        QVERIFY(fixture.startAndReveal());
        auto inView = [&](QWidget* widget) {
            const QRect where(widget->mapTo(&window, QPoint(0, 0)), widget->size());
            return window.rect().contains(where);
        };
        QVERIFY(inView(parts.cell(0)));
        QVERIFY(!inView(parts.cell(exam::lastCell)));
        parts.input().focusCell(exam::lastCell);
        QTRY_VERIFY(inView(parts.cell(exam::lastCell)));
        parts.input().focusCell(0);
        QTRY_VERIFY(inView(parts.cell(0)));
    }

    void enterClicksStartOnlyWhileEnabled_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }

    // Enter starts an exam on the window; during the exam, with start
    // disabled, it is a key of the focused cell, whose control character
    // (CR) is no typed character: the cursor stays.
    void enterClicksStartOnlyWhileEnabled()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        const NumberedPassage passage = numberedPassage(1000);
        WindowFixture fixture(passage.bytes, noTick);
        const WindowParts& parts = fixture.parts;
        QVERIFY(fixture.show());
        QSignalSpy clicked(parts.startButton(), &QPushButton::clicked);

        QTest::keyClick(QApplication::focusWidget(), key, modifiers);

        QCOMPARE(clicked.count(), 1);
        QVERIFY(!parts.startButton()->isEnabled());
        QTRY_COMPARE(fixture.exam.state(), State::Running);
        const QString expected = fixture.exam.expected();
        QVERIFY(passage.text.contains(expected));
        for (int k = 0; k < exam::cellCount; ++k) {
            QCOMPARE(parts.prompt(k).text(), QString(expected[k]));
            QVERIFY2(parts.cell(k)->text().isEmpty() && !parts.cell(k)->isReadOnly(), qPrintable(QString::number(k)));
        }
        QCOMPARE(QApplication::focusWidget(), parts.cell(0));
        QCOMPARE(parts.clockBox()->text(), QStringLiteral("120"));
        QVERIFY(countdownOf(fixture.exam)->isActive());

        QSignalSpy states(&fixture.exam, &exam::Exam::stateChanged);
        parts.input().focusCell(7);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(QApplication::focusWidget(), parts.cell(7));
        QVERIFY(parts.cell(7)->text().isEmpty());
        QCOMPARE(states.count(), 0);
        QCOMPARE(fixture.exam.expected(), expected);

        // The key reaches the cell, as the input method let it through: no
        // late answer to a composition settled before it is coming, and the
        // next commit is typed where the cursor stands.
        QInputMethodEvent composing(QStringLiteral("ㄓ"), {});
        QApplication::sendEvent(parts.cell(7), &composing);
        parts.input().focusCell(9);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("中"));
        QApplication::sendEvent(parts.cell(9), &committed);
        QVERIFY(parts.cell(7)->text().isEmpty());
        QCOMPARE(parts.cell(9)->text(), QStringLiteral("中"));
        QCOMPARE(clicked.count(), 1);
        parts.input().focusCell(7);

        // Enabled again, start takes the key before the cell sees it.
        parts.startButton()->setEnabled(true);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(QApplication::focusWidget(), parts.cell(7));
    }

    // Time the candidate spends in another window during an exam is
    // counted by the exam, from the window's own activation.
    void timeInAnotherWindowIsCounted()
    {
        WindowFixture fixture(numberedPassage(1000).bytes, noTick);
        QVERIFY(fixture.show());
        QVERIFY(fixture.startAndReveal());
        QCOMPARE(fixture.exam.integrity().inactive.count(), 0);

        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QTest::qWait(300);
        fixture.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));

        const auto inactive = fixture.exam.integrity().inactive;
        QVERIFY2(inactive >= std::chrono::milliseconds(300) && inactive < fixture.exam.elapsed(),
                 qPrintable(QString::number(inactive.count())));
    }

    // Each prompt is on the screen before the next one is revealed.
    void revealPaintsEachPromptInTurn()
    {
        WindowFixture fixture(numberedPassage(1000).bytes, noTick);
        // The whole board in view: a prompt out of it is never painted. The
        // test screen is 800 pixels wide: the window only fits unframed.
        fixture.window.setWindowFlag(Qt::FramelessWindowHint);
        QVERIFY(fixture.show());
        const WindowParts::Prompt last = fixture.parts.prompt(exam::lastCell);
        const QRect lastBox = last.row->promptRect(last.column);
        QVERIFY(
            fixture.window.rect().contains(QRect(last.row->mapTo(&fixture.window, lastBox.topLeft()), lastBox.size())));
        const PaintRecorder recorder(fixture.parts);
        QStringList unpainted;
        int revealed = 0;
        QObject::connect(&fixture.exam, &exam::Exam::promptRevealed, &fixture.window, [&](int cell, QChar) {
            ++revealed;
            if (cell > 0 && recorder.painted(cell - 1) != QString(fixture.exam.expected()[cell - 1]))
                unpainted << QString::number(cell - 1);
        });

        QVERIFY(fixture.startAndReveal());

        QCOMPARE(revealed, exam::cellCount);
        QCOMPARE(unpainted, QStringList());
        QTRY_COMPARE(recorder.painted(exam::lastCell), QString(fixture.exam.expected()[exam::lastCell]));
    }

    void runsAnExamToItsEnd_data()
    {
        // Typed: 21 right, one wrong, one space, then a composition of the
        // right character left open in cell `composing`; the rest blank.
        QTest::addColumn<int>("composing");  // -1: nothing typed
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QColor>("verdictColour");
        QTest::newRow("passed, composing in a blank") << 23 << 10 << QStringLiteral("合格") << darkGrey;
        // Not marked, so only locking the cell can end its composition.
        QTest::newRow("passed, composing in a right cell") << 20 << 10 << QStringLiteral("合格") << darkGrey;
        QTest::newRow("nothing typed") << -1 << 0 << QStringLiteral("不合格") << red;
    }

    // The real window from a click on start to the scored board.
    void runsAnExamToItsEnd()
    {
        QFETCH(int, composing);
        QFETCH(int, speed);
        QFETCH(QString, verdict);
        QFETCH(QColor, verdictColour);
        // The ticks wait until the answers are in, however slow the machine.
        WindowFixture fixture(numberedPassage(1000).bytes, noTick);
        exam::Exam& exam = fixture.exam;
        const WindowParts& parts = fixture.parts;
        exam.setDraw([] { return 0.0; });
        QVERIFY(fixture.show());
        QSignalSpy clocks(parts.clockBox(), &QLineEdit::textChanged);
        QVERIFY(fixture.startAndReveal());
        const QString expected = exam.expected();
        QVERIFY(!expected.contains(u'X') && !expected.contains(wrong));

        const bool typed = composing >= 0;
        if (typed) {
            for (int k = 0; k < 23; ++k) {
                parts.input().focusCell(k);
                QInputMethodEvent commit;
                commit.setCommitString(k < 21 ? QString(expected[k]) : k == 21 ? wrong : QStringLiteral(" "));
                QApplication::sendEvent(parts.cell(k), &commit);
            }
            QCOMPARE(parts.cell(20)->text(), QString(expected[20]));
            QCOMPARE(QApplication::focusWidget(), parts.cell(23));
            parts.input().focusCell(composing);
            QInputMethodEvent preedit(QString(expected[composing]), {});
            QApplication::sendEvent(parts.cell(composing), &preedit);
            QCOMPARE(parts.input().composingCell(), composing);
        }
        QWidget* const focused = QApplication::focusWidget();

        // Waited for by the signal: QTRY_'s polling sleeps, holding back ticks.
        QSignalSpy finished(&exam, &exam::Exam::finished);
        exam.setTickInterval(shortTick);
        QVERIFY(finished.wait(examTimeoutMs));

        QStringList shown;
        for (const QList<QVariant>& change : clocks)
            shown << change.at(0).toString();
        QStringList countdown;
        for (int left = exam::examSeconds; left >= 0; --left)
            countdown << QString::number(left);
        QCOMPARE(shown, countdown);
        QVERIFY(!countdownOf(exam)->isActive());
        // The beeper: once a second over the last ten, eleven at the time-out.
        QList<FakeBeeper::Beep> beeps;
        for (int left = 10; left >= 1; --left)
            beeps.append({left, 1});
        beeps.append({0, 11});
        QCOMPARE(fixture.beeper.beeps, beeps);
        QCOMPARE(fixture.beeper.prepared, 1);

        for (int k = 0; k < exam::cellCount; ++k) {
            const QString where = QStringLiteral("cell %1").arg(k);
            const AnswerCell* cell = parts.cell(k);
            const bool right = typed && k < 21;
            const QString text = right ? QString(expected[k]) : typed && k == 21 ? wrong : QStringLiteral("X");
            QVERIFY2(cell->isReadOnly(), qPrintable(where));
            QVERIFY2(cell->text() == text, qPrintable(where + QStringLiteral(": ") + cell->text()));
            QVERIFY2(textColour(cell) == (right ? darkGrey : red), qPrintable(where));
            QVERIFY2(parts.prompt(k).text() == QString(expected[k]), qPrintable(where));
        }
        QVERIFY(parts.verdictBox()->isVisible() && parts.resultBox()->isVisible());
        QCOMPARE(parts.verdictBox()->text(), verdict);
        QCOMPARE(textColour(parts.verdictBox()), verdictColour);
        QCOMPARE(parts.resultBox()->text(), speedLine(speed));
        QVERIFY(parts.startButton()->isEnabled());
        QCOMPARE(parts.startButton()->text(), QStringLiteral("重新開始"));
        QVERIFY(parts.printButton()->isVisible() && parts.printButton()->isEnabled());
        QCOMPARE(parts.clockBox()->text(), QStringLiteral("0"));
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(parts.input().composingCell(), -1);
        QCOMPARE(fixture.ended.count(), 0);
    }

    // From a scored board: everything the last exam left is cleared, and the
    // old prompts are replaced by the new ones cell by cell from cell 0.
    void restartsFromFinished()
    {
        WindowFixture fixture(numberedPassage(1000).bytes, shortTick);
        exam::Exam& exam = fixture.exam;
        ExamWindow& window = fixture.window;
        const WindowParts& parts = fixture.parts;
        QVERIFY(fixture.show());
        parts.startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(exam.state(), State::Finished, examTimeoutMs);
        const QString previous = exam.expected();
        QCOMPARE(parts.cell(0)->text(), QStringLiteral("X"));
        QCOMPARE(fixture.beeper.prepared, 1);

        // The next exam is read afresh: 國 in every cell, unlike any before.
        fixture.directory.write(QByteArray("\xB0\xEA").repeated(200));
        exam.setTickInterval(noTick);
        const QString next(exam::cellCount, u'國');
        QStringList faults;
        QObject::connect(&exam, &exam::Exam::promptRevealed, &window, [&](int cell, QChar) {
            if (parts.prompt(cell).text() != next.mid(cell, 1))
                faults << QStringLiteral("prompt %1 not shown at its reveal").arg(cell);
            if (cell < exam::lastCell && parts.prompt(cell + 1).text() != previous.mid(cell + 1, 1))
                faults << QStringLiteral("prompt %1 replaced early").arg(cell + 1);
        });

        QVERIFY(fixture.startAndReveal());

        QCOMPARE(faults, QStringList());
        QCOMPARE(exam.expected(), next);
        for (int k = 0; k < exam::cellCount; ++k) {
            const AnswerCell* cell = parts.cell(k);
            QVERIFY2(cell->text().isEmpty() && !cell->isReadOnly() && textColour(cell) == darkGrey,
                     qPrintable(QStringLiteral("cell %1").arg(k)));
            QCOMPARE(parts.prompt(k).text(), next.mid(k, 1));
        }
        QVERIFY(!parts.resultBox()->isVisible());
        QVERIFY(!parts.verdictBox()->isVisible());
        QVERIFY(!parts.printButton()->isVisible());
        QVERIFY(!parts.startButton()->isEnabled());
        QCOMPARE(parts.startButton()->text(), QStringLiteral("重新開始"));
        QCOMPARE(QApplication::focusWidget(), parts.cell(0));
        // The beeper is prepared at every start, as the board opens.
        QCOMPARE(fixture.beeper.prepared, 2);
    }

    // A seat in a sitting waits for its start: the sitting's name and
    // 「等待監考人員開始」 over the board, for a screen reader too, and neither
    // 開始 nor Enter starts the exam; the start does, as 開始 would.
    void waitsForTheSitting()
    {
        WindowFixture fixture(numberedPassage(1000).bytes, noTick);
        ExamWindow& window = fixture.window;
        const WindowParts& parts = fixture.parts;
        window.waitForSitting(QStringLiteral("期末測驗 甲班"));
        QVERIFY(fixture.show());
        auto* waiting = window.findChild<QLabel*>(QStringLiteral("waiting"));
        QVERIFY(waiting);
        QVERIFY(waiting->isVisible());
        QCOMPARE(waiting->text(), QStringLiteral("期末測驗 甲班：等待監考人員開始"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(waiting);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("等待監考人員開始"));
        QCOMPARE(accessible->text(QAccessible::Description), waiting->text());
        QTRY_VERIFY(parts.announcer()->isVisible());
        QCOMPARE(parts.announcer()->accessibleName(), waiting->text());

        QVERIFY(!parts.startButton()->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        parts.startButton()->click();
        QTest::qWait(20);
        QCOMPARE(fixture.exam.state(), State::Idle);

        window.showSittingStartIn(3);
        QCOMPARE(waiting->text(), QStringLiteral("期末測驗 甲班：3 秒後開始"));
        QCOMPARE(accessible->text(QAccessible::Description), waiting->text());
        window.showSittingWait(QStringLiteral("伺服器沒有回應"));
        QCOMPARE(waiting->text(), QStringLiteral("期末測驗 甲班：伺服器沒有回應"));
        window.showSittingStartIn(3);
        QCOMPARE(waiting->text(), QStringLiteral("期末測驗 甲班：3 秒後開始"));
        // The sitting's start (its stretch dealt by the server).
        fixture.exam.start();
        QCOMPARE(fixture.exam.state(), State::Revealing);
        QVERIFY(!waiting->isVisible());
        QTRY_COMPARE(fixture.exam.state(), State::Running);
        QCOMPARE(QApplication::focusWidget(), parts.cell(0));
    }

    void oneAttemptInASitting_data()
    {
        QTest::addColumn<int>("grantedWhile");  // 0: none, 1: during the exam, 2: after its time-out
        QTest::newRow("no re-sit") << 0;
        QTest::newRow("a re-sit granted during the exam") << 1;
        QTest::newRow("a re-sit granted after the time-out") << 2;
    }

    // In a sitting there is no 重新開始 after the time-out, nor does Enter
    // start one, unless a re-sit is granted: then one more, and only one.
    void oneAttemptInASitting()
    {
        QFETCH(int, grantedWhile);
        WindowFixture fixture(numberedPassage(1000).bytes, 2ms);
        exam::Exam& exam = fixture.exam;
        ExamWindow& window = fixture.window;
        const WindowParts& parts = fixture.parts;
        window.waitForSitting(QStringLiteral("場次"));
        QVERIFY(fixture.show());
        // The server deals each exam the window asks for.
        QSignalSpy wanted(&window, &ExamWindow::sittingStartWanted);
        connect(&window, &ExamWindow::sittingStartWanted, &exam, &exam::Exam::start);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(wanted.count(), 0);
        exam.start();
        if (grantedWhile == 1)
            window.grantResit();
        QTRY_COMPARE_WITH_TIMEOUT(exam.state(), State::Finished, examTimeoutMs);
        QVERIFY(parts.resultBox()->isVisible());
        if (grantedWhile == 2) {
            QVERIFY(!parts.startButton()->isVisible());
            // Granted to another seat's candidate: withdrawn.
            window.grantResit();
            QVERIFY(parts.startButton()->isVisible());
            window.withdrawResit();
            QVERIFY(!parts.startButton()->isVisible());
            QVERIFY(!parts.startButton()->isEnabled());
            window.grantResit();
        }
        const bool again = grantedWhile != 0;
        QCOMPARE(parts.startButton()->isVisible(), again);
        QCOMPARE(parts.startButton()->isEnabled(), again);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(20);
        if (!again) {
            QCOMPARE(exam.state(), State::Finished);
            return;
        }
        QCOMPARE(wanted.count(), 1);
        QCOMPARE_NE(exam.state(), State::Finished);
        QTRY_COMPARE_WITH_TIMEOUT(exam.state(), State::Finished, examTimeoutMs);
        // The re-sit was the last attempt.
        QVERIFY(!parts.startButton()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(20);
        QCOMPARE(exam.state(), State::Finished);
        QCOMPARE(wanted.count(), 1);
    }

    void fatalReportEndsTheProgramOnceRead_data()
    {
        QTest::addColumn<bool>("missing");  // no data.txt; else a passage one character short
        QTest::addColumn<bool>("button");   // closed by its button; else as by its title bar
        QTest::newRow("no data.txt, closed") << true << false;
        QTest::newRow("no data.txt, OK") << true << true;
        QTest::newRow("149 characters, closed") << false << false;
        QTest::newRow("149 characters, OK") << false << true;
    }

    void fatalReportEndsTheProgramOnceRead()
    {
        QFETCH(bool, missing);
        QFETCH(bool, button);
        WindowFixture fixture(numberedPassage(exam::cellCount - 1).bytes);
        ExamWindow& window = fixture.window;
        const WindowParts& parts = fixture.parts;
        if (missing)
            QVERIFY(QFile::remove(fixture.directory.passagePath()));
        QVERIFY(fixture.show());
        QSignalSpy prompts(&fixture.exam, &exam::Exam::promptRevealed);

        parts.startButton()->click();

        const QList<QMessageBox*> boxes = window.findChildren<QMessageBox*>();
        QCOMPARE(boxes.size(), 1);
        QMessageBox* box = boxes.front();
        QVERIFY(box->isVisible());
        QVERIFY2(box->informativeText().contains(fixture.directory.passagePath()), qPrintable(box->informativeText()));
        QCOMPARE(fixture.exam.state(), State::Failed);
        QVERIFY(!countdownOf(fixture.exam)->isActive());
        QCOMPARE(prompts.count(), 0);
        QCOMPARE(fixture.ended.count(), 0);

        if (button)
            box->button(QMessageBox::Ok)->click();
        else
            box->close();

        QCOMPARE(fixture.ended.count(), 1);
        QCOMPARE(fixture.ended.at(0).at(0).toInt(), 1);
        window.close();
        QCOMPARE(fixture.ended.count(), 1);
    }

    void closingEndsTheProgram_data()
    {
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<int>("status");
        QTest::newRow("idle") << Moment::Idle << 0;
        QTest::newRow("inside the reveal") << Moment::Revealing << 0;
        QTest::newRow("running") << Moment::Running << 0;
        QTest::newRow("finished") << Moment::Finished << 0;
        QTest::newRow("after a fatal report") << Moment::Reported << 1;
    }

    // Closing ends the program through `ended`, with its status, and nothing
    // runs any more: no tick, no prompt, no new exam.
    void closingEndsTheProgram()
    {
        QFETCH(Moment, moment);
        QFETCH(int, status);
        WindowFixture fixture(numberedPassage(1000).bytes, moment == Moment::Finished ? shortTick : noTick);
        exam::Exam& exam = fixture.exam;
        ExamWindow& window = fixture.window;
        const WindowParts& parts = fixture.parts;
        if (moment == Moment::Reported)
            QVERIFY(QFile::remove(fixture.directory.passagePath()));
        QVERIFY(fixture.show());
        const int closeAt = 2;
        int revealed = 0;
        QObject::connect(&exam, &exam::Exam::promptRevealed, &window, [&](int cell, QChar) {
            ++revealed;
            if (moment == Moment::Revealing && cell == closeAt)
                window.close();
        });

        switch (moment) {
        case Moment::Idle:
            break;
        case Moment::Revealing:
            parts.startButton()->click();
            QTRY_COMPARE(fixture.ended.count(), 1);
            break;
        case Moment::Running:
            QVERIFY(fixture.startAndReveal());
            break;
        case Moment::Finished:
            parts.startButton()->click();
            QTRY_COMPARE_WITH_TIMEOUT(exam.state(), State::Finished, examTimeoutMs);
            break;
        case Moment::Reported:
            parts.startButton()->click();
            QCOMPARE(exam.state(), State::Failed);
            break;
        }
        if (moment != Moment::Revealing) {
            QCOMPARE(fixture.ended.count(), 0);
            window.close();
        }

        QCOMPARE(fixture.ended.count(), 1);
        QCOMPARE(fixture.ended.at(0).at(0).toInt(), status);
        QCOMPARE(exam.state(), State::Stopped);
        QVERIFY(!countdownOf(exam)->isActive());

        const int revealedAtClose = revealed;
        QSignalSpy states(&exam, &exam::Exam::stateChanged);
        parts.startButton()->setEnabled(true);
        parts.startButton()->click();
        QTest::qWait(50);  // a reveal or a tick, had one been due, would have come by now
        QCOMPARE(states.count(), 0);
        QCOMPARE(revealed, revealedAtClose);
        QCOMPARE(exam.state(), State::Stopped);
        if (moment == Moment::Revealing) {
            QCOMPARE(revealed, closeAt + 1);
            QVERIFY(parts.prompt(closeAt + 1).text().isEmpty());
        }
        QCOMPARE(fixture.ended.count(), 1);
    }
};

QTEST_MAIN(TestExamWindow)
#include "test_exam_window.moc"
