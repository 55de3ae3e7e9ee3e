#include "exam/board.h"
#include "fake_window.h"
#include "passage_fixture.h"
#include "recording_form1.h"
#include "window/answer_box.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <set>

using namespace Qt::StringLiterals;
using exam::Colour;

namespace {

const double almostOne = std::nextafter(1.0, 0.0);  // the largest draw there is

// An exam on the fake window, with `bytes` as the data.txt of its program
// directory.
struct Exam {
    ProgramDirectory directory;
    FakeWindow window;
    exam::Board board{window};

    explicit Exam(const QByteArray& bytes)
    {
        directory.write(bytes);
        window.directory = directory.path();
    }

    QString dealt() const
    {
        QString cells;
        for (QChar c : board.target)
            cells += c;
        return cells;
    }

    QString prompts() const
    {
        QString cells;
        for (const QString& prompt : window.prompts)
            cells += prompt;
        return cells;
    }
};

// The position of the first log line that starts with `prefix`.
qsizetype lineStarting(const QStringList& log, const QString& prefix)
{
    for (qsizetype i = 0; i < log.size(); ++i)
        if (log[i].startsWith(prefix))
            return i;
    return -1;
}

} // namespace

class TestExamStart : public QObject {
    Q_OBJECT
private slots:
    void ordersItsEffects()
    {
        const Passage passage = numberedPassage(150);
        Exam exam(passage.bytes);

        exam.board.start_Click();

        QStringList expected = {
            u"start enabled 0"_s, u"result visible 0"_s, u"verdict visible 0"_s, u"focus 0"_s,
            u"stop timer"_s,      u"start timer"_s,      u"clock \"120\""_s,
        };
        for (int k = 0; k < exam::cellCount; ++k)
            expected << u"colour %1 grey"_s.arg(k) << u"lock %1 0"_s.arg(k) << u"text %1 \"\""_s.arg(k);
        for (int k = 0; k < exam::cellCount; ++k)
            expected << u"prompt %1 \"%2\""_s.arg(k).arg(passage.text[k]) << u"yield"_s;
        QCOMPARE(exam.window.log, expected);
        QCOMPARE(exam.board.remain, qint16(120));
        QVERIFY(exam.window.timerOn);
    }

    void dealsTheDrawnStretch_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("offset");
        QTest::newRow("151, largest draw") << 151 << almostOne << 0;
        QTest::newRow("1000, draw 0") << 1000 << 0.0 << 0;
        QTest::newRow("1000, draw 0.5") << 1000 << 0.5 << 425;
        QTest::newRow("1000, largest draw") << 1000 << almostOne << 849;
        // Offsets past the largest 16-bit integer.
        QTest::newRow("40000, draw 0.9") << 40'000 << 0.9 << 35'865;
        QTest::newRow("40000, largest draw") << 40'000 << almostOne << 39'849;
    }

    // Cell k gets character offset + k, the rest stays in `passage`, and the
    // last character is never dealt.
    void dealsTheDrawnStretch()
    {
        QFETCH(int, length);
        QFETCH(double, draw);
        QFETCH(int, offset);
        const Passage passage = numberedPassage(length);
        Exam exam(passage.bytes + "\r\n" + numberedPassage(500).bytes);
        exam.board.draw = [draw] { return draw; };

        exam.board.start_Click();

        QCOMPARE(exam.dealt(), passage.text.mid(offset, exam::cellCount));
        QCOMPARE(exam.prompts(), exam.dealt());
        QCOMPARE(exam.board.passage, passage.text.mid(offset + exam::cellCount));
        QVERIFY(!exam.board.passage.isEmpty());
    }

    void shortPassagesDealFromTheStart_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("150") << 150;
        QTest::newRow("151") << 151;
    }

    // With the real draw, exam after exam.
    void shortPassagesDealFromTheStart()
    {
        QFETCH(int, length);
        const Passage passage = numberedPassage(length);
        Exam exam(passage.bytes);
        for (int round = 0; round < 20; ++round) {
            exam.board.start_Click();
            QCOMPARE(exam.dealt(), passage.text.first(exam::cellCount));
            QCOMPARE(exam.board.passage, passage.text.mid(exam::cellCount));
        }
    }

    // With the real draw, reset at every exam: the stretch moves from one exam
    // to the next, and wherever it lies it is dealt in order.
    void successiveExamsDealDifferentStretches()
    {
        const Passage passage = numberedPassage(40'000);
        Exam exam(passage.bytes);
        std::set<qsizetype> offsets;
        for (int round = 0; round < 20; ++round) {
            exam.board.start_Click();
            const qsizetype offset = passage.text.size() - exam::cellCount - exam.board.passage.size();
            QVERIFY(offset >= 0 && offset <= passage.text.size() - 151);
            QCOMPARE(exam.dealt(), passage.text.mid(offset, exam::cellCount));
            offsets.insert(offset);
        }
        QVERIFY(offsets.size() > 1);
    }

    void rereadsTheFileAtEveryStart()
    {
        Exam exam(numberedPassage(150).bytes);
        exam.board.start_Click();
        exam.directory.write(QByteArray("\xB0\xEA").repeated(150));  // 國

        exam.board.start_Click();

        QCOMPARE(exam.dealt(), QString(150, u'國'));
    }

    // From a scored board: everything the last exam left is cleared, and the
    // old prompts give way to the new ones cell by cell from cell 0.
    void restartsFromFinished()
    {
        const Passage passage = numberedPassage(1000);
        Exam exam(passage.bytes);
        FakeWindow& window = exam.window;
        for (auto& answer : window.answers)
            answer = {u"X"_s, true, Colour::Red};
        window.prompts.fill(u"國"_s);
        window.startCaption = u"重新開始"_s;
        window.resultVisible = window.verdictVisible = true;
        window.verdictColour = Colour::Red;
        exam.board.draw = [] { return 0.5; };
        QStringList revealFaults;
        window.onYield = [&] {
            const int k = window.yields - 1;
            if (window.prompts[k] != QString(passage.text[425 + k]))
                revealFaults << u"prompt %1 not shown at its yield"_s.arg(k);
            if (k < exam::lastCell && window.prompts[k + 1] != u"國")
                revealFaults << u"prompt %1 replaced early"_s.arg(k + 1);
        };

        exam.board.start_Click();

        QCOMPARE(revealFaults, QStringList());
        for (int k = 0; k < exam::cellCount; ++k) {
            const auto& answer = window.answers[k];
            QVERIFY2(answer.text.isEmpty() && !answer.locked && answer.colour == Colour::DarkGrey,
                     qPrintable(u"cell %1"_s.arg(k)));
        }
        QVERIFY(!window.resultVisible);
        QVERIFY(!window.verdictVisible);
        QVERIFY(!window.startEnabled);
        QCOMPARE(window.startCaption, u"重新開始"_s);
        QCOMPARE(exam.prompts(), passage.text.mid(425, exam::cellCount));
    }

    // A key in cell 0 after the first prompt, and ticks after prompts 49 and
    // 99: each runs in its yield, and the reveal carries on over what they did.
    void ticksAndKeysRunInsideTheReveal()
    {
        const Passage passage = numberedPassage(1000);
        Exam exam(passage.bytes);
        exam.board.draw = [] { return 0.0; };
        FakeWindow& window = exam.window;
        window.onYield = [&] {
            if (window.yields == 1) {
                exam.board.ans_KeyPress(0, u'0');
                window.answers[0].text += u'0';  // the cell's own insertion after the hook
            }
            if (window.yields == 50 || window.yields == 100)
                exam.board.Timer_Timer();
        };

        exam.board.start_Click();

        QCOMPARE(window.yields, 150);
        QCOMPARE(exam.prompts(), passage.text.first(exam::cellCount));
        QCOMPARE(window.focus, qint16(1));
        QCOMPARE(window.answers[0].text, u"0"_s);
        QCOMPARE(exam.board.remain, qint16(118));
        QCOMPARE(window.clockText, u"118"_s);
        QCOMPARE(window.startCaption, u"重新開始"_s);
        QVERIFY(window.timerOn);
        const QStringList& log = window.log;
        const qsizetype firstTick = log.indexOf(u"clock \"119\""_s);
        QVERIFY(lineStarting(log, u"prompt 49 "_s) < firstTick && firstTick < lineStarting(log, u"prompt 50 "_s));
        const qsizetype secondTick = log.indexOf(u"clock \"118\""_s);
        QVERIFY(lineStarting(log, u"prompt 99 "_s) < secondTick
                && secondTick < lineStarting(log, u"prompt 100 "_s));
    }

    // Enter on the window runs the exam start: the prompts paint in, the
    // answers open with the focus in cell 0, and the countdown runs.
    void enterStartsAnExamOnTheWindow()
    {
        ProgramDirectory directory;
        const Passage passage = numberedPassage(1000);
        directory.write(passage.bytes);
        RecordingForm1 form;
        form.directory = directory.path();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QTest::keyClick(form.clock, Qt::Key_Return);

        QCOMPARE(form.reports, QStringList());
        QString prompts;
        for (int k = 0; k < exam::cellCount; ++k) {
            QCOMPARE(form.give[k]->text(), QString(form.board.target[k]));
            prompts += form.give[k]->text();
        }
        QVERIFY(passage.text.contains(prompts));
        for (const auto* answer : form.ans)
            QVERIFY(answer->text().isEmpty() && !answer->isReadOnly());
        QVERIFY(form.ans[0]->hasFocus());
        QCOMPARE(form.clock->text(), u"120"_s);
        QVERIFY(form.Timer.isActive());
        QVERIFY(!form.start->isEnabled());
    }
};

QTEST_MAIN(TestExamStart)
#include "test_exam_start.moc"
