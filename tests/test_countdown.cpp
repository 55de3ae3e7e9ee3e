#include "exam/board.h"
#include "fake_window.h"
#include "window/answer_box.h"
#include "window/form1.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using exam::Colour;

namespace {

// Expected characters that are all different and none of them "X".
QChar expectedAt(int k) { return QChar(char16_t(u'一' + k)); }

const QString wrong = QStringLiteral("錯");

QString speedLine(const QString& speed) { return QStringLiteral("速度： 每分鐘") + speed + QStringLiteral("字"); }

// A running exam on the fake window: answers unlocked and empty, every cell
// dealt, the timer on and `start` disabled.
struct RunningExam {
    FakeWindow window;
    exam::Board board{window};

    explicit RunningExam(qint16 remain)
    {
        for (int k = 0; k < exam::cellCount; ++k)
            board.target[k] = expectedAt(k);
        board.remain = remain;
        window.timerOn = true;
        window.startEnabled = false;
        window.startCaption = QStringLiteral("重新開始");
        window.focus = 0;
    }

    void answer(int k, const QString& text) { window.answers[k].text = text; }
    QString right(int k) const { return QString(board.target[k]); }
};

// A passage file of 200 Big5 characters (lead byte 0xA4: common characters,
// none of them "X" or the wrong answer above).
bool writePassage(const QString& directory)
{
    QByteArray line;
    for (int i = 0; i < 200; ++i)
        line.append(char(0xA4)).append(char(0x40 + i % 63));
    QFile file(directory + QStringLiteral("/data.txt"));
    return file.open(QIODevice::WriteOnly) && file.write(line + "\r\n") == line.size() + 2;
}

// The real window, reading its passage file from a directory of the test's.
class ExamForm : public window::Form1 {
public:
    ExamForm(const QString& directory, std::chrono::milliseconds tick) : Form1(tick), directory_(directory) {}
    QString programDirectory() const override { return directory_; }

private:
    QString directory_;
};

} // namespace

class TestCountdown : public QObject {
    Q_OBJECT
private slots:
    void scores_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<bool>("passes");
        QTest::newRow("none") << 0 << "0" << false;
        QTest::newRow("19") << 19 << "9" << false;
        QTest::newRow("20") << 20 << "10" << true;
        QTest::newRow("21") << 21 << "10" << true;
        QTest::newRow("all 150") << 150 << "75" << true;
    }

    // The time-out scores the board: the first `correct` cells are right, the
    // rest alternate between blank and a wrong character.
    void scores()
    {
        QFETCH(int, correct);
        QFETCH(QString, speed);
        QFETCH(bool, passes);
        RunningExam running{1};
        for (int k = 0; k < correct; ++k)
            running.answer(k, running.right(k));
        for (int k = correct; k < exam::cellCount; ++k)
            running.answer(k, k % 2 ? wrong : QString());

        running.board.Timer_Timer();

        const FakeWindow& w = running.window;
        for (int k = 0; k < exam::cellCount; ++k) {
            const auto& cell = w.answers[k];
            const QString where = QStringLiteral("cell %1").arg(k);
            QVERIFY2(cell.locked, qPrintable(where));
            if (k < correct) {
                QCOMPARE(cell.text, running.right(k));
                QVERIFY2(cell.colour == Colour::DarkGrey, qPrintable(where));
            } else {
                QCOMPARE(cell.text, k % 2 ? wrong : QStringLiteral("X"));
                QVERIFY2(cell.colour == Colour::Red, qPrintable(where));
            }
        }
        const QString verdict = passes ? QStringLiteral("合格") : QStringLiteral("不合格");
        QCOMPARE(w.verdictText, verdict);
        QVERIFY(w.verdictColour == (passes ? Colour::DarkGrey : Colour::Red));
        QCOMPARE(w.resultText, speedLine(speed));
        QVERIFY(w.resultVisible && w.verdictVisible && w.startEnabled && !w.timerOn);

        // The result controls are set last, with the verdict colour before
        // them; the focus and the prompts are left alone.
        const QStringList tail = {
            QStringLiteral("verdict colour %1").arg(passes ? "grey" : "red"),
            QStringLiteral("start enabled 1"),
            QStringLiteral("result visible 1"),
            QStringLiteral("verdict visible 1"),
            QStringLiteral("verdict text \"%1\"").arg(verdict),
            QStringLiteral("result text \"%1\"").arg(speedLine(speed)),
        };
        QCOMPARE(w.log.mid(w.log.size() - tail.size()), tail);
        for (const QString& line : w.log)
            QVERIFY2(!line.startsWith(u"focus") && !line.startsWith(u"prompt"), qPrintable(line));
        // The marking pass ends before the scoring pass begins.
        qsizetype lastText = -1, firstLock = -1;
        for (qsizetype i = 0; i < w.log.size(); ++i) {
            if (w.log[i].startsWith(u"text "))
                lastText = i;
            if (firstLock < 0 && w.log[i].startsWith(u"lock "))
                firstLock = i;
        }
        QVERIFY(firstLock > lastText);
        QCOMPARE(w.focus, qint16(0));
    }

    void markingAndScoring_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("shown");  // the cell's text after the time-out
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("counted");
        QTest::newRow("right") << "國" << "國" << "國" << false << true;
        QTest::newRow("blank") << "" << "國" << "X" << true << false;
        QTest::newRow("single space") << " " << "國" << "X" << true << false;
        QTest::newRow("two spaces") << "  " << "國" << "  " << true << false;
        QTest::newRow("two, right first") << "國家" << "國" << "國家" << false << true;
        QTest::newRow("two, right second") << "家國" << "國" << "家國" << true << false;
        QTest::newRow("wrong") << "家" << "國" << "家" << true << false;
        QTest::newRow("case differs") << "x" << "X" << "x" << true << false;
        QTest::newRow("blank, expected X") << "" << "X" << "X" << true << true;
        QTest::newRow("space, expected X") << " " << "X" << "X" << true << true;
    }

    // Cell 0 is the case; cell 1 is right and every other cell wrong, so one
    // hit more or less moves the speed between 0 and 1.
    void markingAndScoring()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QFETCH(QString, shown);
        QFETCH(bool, red);
        QFETCH(bool, counted);
        RunningExam running{1};
        running.board.target[0] = expected.front();
        running.answer(0, answer);
        running.answer(1, running.right(1));
        for (int k = 2; k < exam::cellCount; ++k)
            running.answer(k, wrong);

        running.board.Timer_Timer();

        const FakeWindow& w = running.window;
        QCOMPARE(w.answers[0].text, shown);
        QCOMPARE(w.answers[0].colour == Colour::Red, red);
        QVERIFY(w.answers[0].locked);
        QCOMPARE(w.resultText, speedLine(counted ? QStringLiteral("1") : QStringLiteral("0")));
        QCOMPARE(w.verdictText, QStringLiteral("不合格"));

        // A blank is marked before the first cell is locked for scoring.
        const qsizetype mark = w.log.indexOf(QStringLiteral("text 0 \"X\""));
        QCOMPARE(mark >= 0, shown == u"X");
        if (mark >= 0)
            QVERIFY(mark < w.log.indexOf(QStringLiteral("lock 0 1")));
    }

    void ordinaryTick_data()
    {
        QTest::addColumn<int>("remain");
        QTest::addColumn<QStringList>("effects");
        const QString caption = QStringLiteral("start caption \"重新開始\"");
        QTest::newRow("first") << 120 << QStringList{caption, QStringLiteral("clock \"119\"")};
        QTest::newRow("11 left") << 12 << QStringList{caption, QStringLiteral("clock \"11\"")};
        QTest::newRow("10 left") << 11 << QStringList{caption, QStringLiteral("clock \"10\""), QStringLiteral("beep")};
        QTest::newRow("1 left") << 2 << QStringList{caption, QStringLiteral("clock \"1\""), QStringLiteral("beep")};
    }

    // A tick before the time-out, as any tick nested in the reveal is, only
    // counts down: the board, the focus and the timer stay as they are.
    void ordinaryTick()
    {
        QFETCH(int, remain);
        QFETCH(QStringList, effects);
        RunningExam running{qint16(remain)};
        running.window.startCaption = QStringLiteral("開始");
        running.answer(3, QStringLiteral(" "));

        running.board.Timer_Timer();

        QCOMPARE(running.window.log, effects);
        QCOMPARE(running.board.remain, qint16(remain - 1));
        QCOMPARE(running.window.startCaption, QStringLiteral("重新開始"));
        QCOMPARE(running.window.answers[3].text, QStringLiteral(" "));
        QVERIFY(running.window.timerOn && !running.window.startEnabled);
    }

    // A whole exam of ticks, driven for as long as the timer stays on.
    void countsDownToTheTimeOut()
    {
        RunningExam running{120};
        running.window.startCaption = QStringLiteral("開始");
        QStringList clocks;
        QList<int> beeps;
        while (running.window.timerOn && clocks.size() < 200) {
            const int before = running.window.beeps;
            running.board.Timer_Timer();
            QCOMPARE(running.window.startCaption, QStringLiteral("重新開始"));
            clocks << running.window.clockText;
            beeps << running.window.beeps - before;
            if (running.window.timerOn)
                QVERIFY2(!running.window.startEnabled && !running.window.resultVisible, qPrintable(clocks.last()));
        }

        QStringList expectedClocks;
        QList<int> expectedBeeps;
        for (int left = 119; left >= 0; --left) {
            expectedClocks << QString::number(left);
            expectedBeeps << (left == 0 ? 11 : left <= 10 ? 1 : 0);
        }
        QCOMPARE(clocks, expectedClocks);
        QCOMPARE(beeps, expectedBeeps);
        QCOMPARE(running.board.remain, qint16(0));
        QCOMPARE(running.window.log.count(QStringLiteral("stop timer")), 1);
        QVERIFY(running.window.log.indexOf(QStringLiteral("stop timer"))
                > running.window.log.indexOf(QStringLiteral("clock \"0\"")));
        QVERIFY(running.window.startEnabled && running.window.resultVisible && running.window.verdictVisible);
    }

    // A tick that comes while the prompts are being revealed only counts
    // down, between two prompts; the reveal then carries on.
    void tickInsideTheReveal()
    {
        QTemporaryDir directory;
        QVERIFY(writePassage(directory.path()));
        FakeWindow window;
        window.directory = directory.path();
        exam::Board board(window);
        board.draw = [] { return 0.0; };
        window.onYield = [&] {
            if (window.yields == 75)
                board.Timer_Timer();
        };

        board.start_Click();

        const qsizetype at = window.log.indexOf(QStringLiteral("prompt 74 \"%1\"").arg(board.target[74]));
        QVERIFY(at > 0);
        const QStringList expected = {
            QStringLiteral("prompt 74 \"%1\"").arg(board.target[74]),
            QStringLiteral("yield"),
            QStringLiteral("start caption \"重新開始\""),
            QStringLiteral("clock \"119\""),
            QStringLiteral("prompt 75 \"%1\"").arg(board.target[75]),
        };
        QCOMPARE(window.log.mid(at, expected.size()), expected);
        QCOMPARE(board.remain, qint16(119));
        QVERIFY(window.timerOn && !window.startEnabled);
        QCOMPARE(window.prompts[149], QString(board.target[149]));
    }

    // The real window with a short tick, from a click on `start` to the end:
    // the timer's wiring, the widgets' end state, and nothing more once the
    // timer has stopped.
    void formRunsAnExamToItsEnd()
    {
        using namespace std::chrono_literals;
        QTemporaryDir directory;
        QVERIFY(writePassage(directory.path()));
        ExamForm form(directory.path(), 25ms);
        form.board.draw = [] { return 0.0; };
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QSignalSpy ticks(&form.Timer, &QTimer::timeout);
        QSignalSpy clocks(form.clock, &QLineEdit::textChanged);

        form.start->click();
        // Ticks during the reveal, if any, only counted down.
        QVERIFY(form.Timer.isActive());
        QCOMPARE(form.board.remain, qint16(120 - ticks.count()));
        QVERIFY(!form.PASS->isVisible() && !form.ans[0]->isReadOnly());

        // 21 right, one wrong, one space; then a composition of the right
        // character left open in the focused cell; the rest stays blank.
        const auto& target = form.board.target;
        for (qint16 k = 0; k < 23; ++k) {
            form.focusAnswer(k);
            QInputMethodEvent commit;
            commit.setCommitString(k < 21 ? QString(target[k]) : k == 21 ? wrong : QStringLiteral(" "));
            QApplication::sendEvent(form.ans[k], &commit);
        }
        QCOMPARE(form.ans[20]->text(), QString(target[20]));
        form.focusAnswer(23);
        QInputMethodEvent composing(QString(target[23]), {});
        QApplication::sendEvent(form.ans[23], &composing);
        QWidget* focused = QApplication::focusWidget();
        QCOMPARE(focused, form.ans[23]);

        QTRY_VERIFY_WITH_TIMEOUT(!form.Timer.isActive(), 20000);
        QTest::qWait(250);  // ten ticks' worth: nothing may follow the time-out

        QCOMPARE(ticks.count(), 120);
        QStringList shown;
        for (const QList<QVariant>& change : clocks)
            shown << change.at(0).toString();
        QCOMPARE(shown.size(), 121);
        QCOMPARE(shown.first(), QStringLiteral("120"));
        QCOMPARE(shown.at(1), QStringLiteral("119"));
        QCOMPARE(shown.last(), QStringLiteral("0"));
        QCOMPARE(form.clock->text(), QStringLiteral("0"));
        QCOMPARE(form.board.remain, qint16(0));

        const QColor darkGrey(64, 64, 64), red(255, 0, 0);
        for (int k = 0; k < exam::cellCount; ++k) {
            QVERIFY2(form.ans[k]->isReadOnly(), qPrintable(QString::number(k)));
            QCOMPARE(form.ans[k]->palette().color(QPalette::Text), k < 21 ? darkGrey : red);
            QCOMPARE(form.ans[k]->text(), k < 21 ? QString(target[k]) : k == 21 ? wrong : QStringLiteral("X"));
            QCOMPARE(form.give[k]->text(), QString(target[k]));
        }
        QVERIFY(form.PASS->isVisible() && form.result->isVisible());
        QCOMPARE(form.PASS->text(), QStringLiteral("合格"));
        QCOMPARE(form.PASS->palette().color(QPalette::Text), darkGrey);
        QCOMPARE(form.result->text(), speedLine(QStringLiteral("10")));
        QVERIFY(form.start->isEnabled());
        QCOMPARE(form.start->text(), QStringLiteral("重新開始"));
        QCOMPARE(QApplication::focusWidget(), focused);
    }
};

QTEST_MAIN(TestCountdown)
#include "test_countdown.moc"
