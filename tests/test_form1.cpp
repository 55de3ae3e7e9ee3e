/*
 * Checks the exam window through its public widgets: the state it opens in, its fonts and colours,
 * its pixel layout, Enter as a way to press the start button, and recolouring of answers and
 * verdict. Each test builds its own form, so no state passes between them. Tests that depend on
 * focus or visibility show the form and wait for it to become active; the others read properties
 * straight after construction. The layout test takes its rows from the data slot of the same name
 * and turns each control name into a widget through a lookup helper.
 */
#include "window/answer_box.h"
#include "window/form1.h"
#include "passage_fixture.h"
#include "recording_form1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using window::Form1;

namespace {

// A control by its designed name: "start", "clock", "give 0", "ans 149", ...
QWidget* named(Form1& form, const QString& name)
{
    // A bar name such as "start" gives a single part, so parts[1] is read only once the prefix has
    // matched. The index itself is not range-checked.
    const QStringList parts = name.split(u' ');
    if (parts[0] == u"give")
        return form.give[parts[1].toInt()];
    if (parts[0] == u"ans")
        return form.ans[parts[1].toInt()];
    const std::pair<const char*, QWidget*> bar[] = {
        {"start", form.start}, {"result", form.result}, {"PASS", form.PASS},
        {"Text1", form.Text1}, {"clock", form.clock},   {"window", &form},
    };
    for (const auto& [barName, widget] : bar)
        if (name == QLatin1String(barName))
            return widget;
    // An unknown name gives null, which the caller must test before using the result.
    return nullptr;
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void startsIdle()
    {
        Form1 form;
        form.showMaximized();
        // The application has no focus widget until one of its windows is active, so the focus
        // check below depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QVERIFY(form.isMaximized());
        QCOMPARE(form.windowTitle(), QStringLiteral("Kestrand"));
        for (int k = 0; k < exam::cellCount; ++k) {
            QVERIFY2(form.give[k]->text().isEmpty(), qPrintable(QString::number(k)));
            QVERIFY(form.ans[k]->text().isEmpty());
            QVERIFY(form.ans[k]->isReadOnly());
            QVERIFY(form.ans[k]->focusPolicy() & Qt::TabFocus);
        }
        QVERIFY(form.clock->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), form.clock);
        QCOMPARE(form.Text1->text(), QStringLiteral("餘下時間："));
        QCOMPARE(form.start->text(), QStringLiteral("開始"));
        QVERIFY(form.start->isEnabled());
        // isVisible() is false for every child of a hidden window, so this says something only
        // because the form is already shown.
        QVERIFY(!form.result->isVisible());
        QVERIFY(!form.PASS->isVisible());
        QVERIFY(!form.Timer.isActive());
        QCOMPARE(form.Timer.interval(), 1000);
    }

    void looksAsDesigned()
    {
        Form1 form;
        const QColor darkGrey(64, 64, 64);
        QCOMPARE(form.ans[0]->palette().color(QPalette::Text), darkGrey);
        QCOMPARE(form.give[0]->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(form.give[0]->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(form.give[0]->autoFillBackground());
        QCOMPARE(form.give[0]->frameShape(), QFrame::Box);
        QCOMPARE(form.give[0]->alignment(), Qt::AlignCenter);
        // The mask drops the vertical flags, leaving only horizontal centring to be compared.
        QCOMPARE(form.PASS->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(form.ans[0]->font().pointSizeF(), 18.0);
        QCOMPARE(form.start->font().pointSizeF(), 20.25);
        QCOMPARE(form.clock->font().pointSizeF(), 24.0);
        QVERIFY(form.clock->font().bold());
        QCOMPARE(form.start->font().family(), QStringLiteral("新細明體"));
        QVERIFY(form.result->isReadOnly() && form.PASS->isReadOnly() && form.Text1->isReadOnly()
                && form.clock->isReadOnly());
        // The face resolves to one with Traditional Chinese glyphs.
        const QString resolved = QFontInfo(form.ans[0]->font()).family();
        QVERIFY2(resolved.contains(QStringLiteral("TC")) || resolved.contains(QStringLiteral("Ming"))
                     || resolved == QStringLiteral("新細明體"),
                 qPrintable(resolved));
    }

    void geometry_data()
    {
        // Twips over 15: left, top, width, height.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("start") << "start" << QRect(120, 120, 2175, 495);
        QTest::newRow("result") << "result" << QRect(2520, 120, 3855, 495);
        QTest::newRow("PASS") << "PASS" << QRect(6360, 120, 1455, 495);
        QTest::newRow("Text1") << "Text1" << QRect(8280, 120, 2055, 495);
        QTest::newRow("clock") << "clock" << QRect(10320, 120, 1215, 495);
        QTest::newRow("give 0") << "give 0" << QRect(0, 720, 450, 480);
        QTest::newRow("ans 0") << "ans 0" << QRect(0, 1200, 450, 480);
        // Columns are 480 twips apart: 480 * 24 = 11520, or 768 pixels. A cell is 30 pixels wide,
        // which leaves a gap of 2.
        QTest::newRow("ans 24") << "ans 24" << QRect(480 * 24, 1200, 450, 480);
        QTest::newRow("give 25") << "give 25" << QRect(0, 2040, 450, 480);
        QTest::newRow("ans 25") << "ans 25" << QRect(0, 2520, 450, 480);
        // 149 = 5 * 25 + 24, so this is the last column of the sixth row. Rows are 1320 twips
        // apart: 1200 + 5 * 1320 = 7800.
        QTest::newRow("ans 149") << "ans 149" << QRect(480 * 24, 7800, 450, 480);
        QTest::newRow("window") << "window" << QRect(0, 0, 4680, 3195);
    }

    void geometry()
    {
        QFETCH(QString, control);
        QFETCH(QRect, twips);
        Form1 form;
        QWidget* widget = named(form, control);
        QVERIFY(widget);
        // Every value in the table is a multiple of 15, so the integer division loses nothing.
        const QRect expected(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
        // Only the size is compared for the window, so the 0, 0 in its row is a filler.
        if (widget == &form)
            QCOMPARE(form.size(), expected.size());
        else
            QCOMPARE(widget->geometry(), expected);
    }

    void enterClicksStartOnlyWhileEnabled()
    {
        // A click starts an exam, which needs a passage and disables `start`.
        ProgramDirectory directory;
        directory.write(numberedPassage(150).bytes);
        RecordingForm1 form;
        form.directory = directory.path();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The spy must exist before the first key press, or that click would go uncounted.
        QSignalSpy clicked(form.start, &QPushButton::clicked);

        QTest::keyClick(form.clock, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(!form.start->isEnabled());
        // The exam started above has disabled the button, so the count stays at 1 although another
        // key goes to another widget.
        QTest::keyClick(form.ans[7], Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicked.count(), 1);

        // Enabling the button by hand shows that its state alone held the second Enter back. The
        // click starts another exam, so the passage directory must still exist.
        form.setStartEnabled(true);
        QTest::keyClick(form.ans[7], Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(form.reports, QStringList());
    }

    // Answers and the verdict take every colour change, the same colour
    // again included, in any order.
    void foregroundFollowsEveryChange()
    {
        Form1 form;
        // The sequence covers all four transitions: red to red, red to grey, grey to grey and grey
        // to red.
        const exam::Colour changes[] = {exam::Colour::Red, exam::Colour::Red, exam::Colour::DarkGrey,
                                        exam::Colour::DarkGrey, exam::Colour::Red, exam::Colour::DarkGrey};
        for (const exam::Colour colour : changes) {
            const QColor expected = colour == exam::Colour::Red ? QColor(255, 0, 0) : QColor(64, 64, 64);
            form.setAnswerColour(3, colour);
            form.setVerdictColour(colour);
            QCOMPARE(form.ans[3]->palette().color(QPalette::Text), expected);
            QCOMPARE(form.PASS->palette().color(QPalette::Text), expected);
            // The neighbouring cell must keep its grey, which shows that the change reaches only
            // the cell it names.
            QCOMPARE(form.ans[4]->palette().color(QPalette::Text), QColor(64, 64, 64));
        }
    }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
