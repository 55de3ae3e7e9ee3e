#include "window/answer_box.h"
#include "window/form1.h"

#include <QInputMethod>
#include <QInputMethodEvent>
#include <QtTest>

using window::Form1;

namespace {

class TestForm : public Form1 {
public:
    void endProgram() override {}
    void reportFatal(const QString& message) override { QFAIL(qPrintable(message)); }
};

void preedit(QWidget* cell, const QString& text)
{
    QInputMethodEvent event(text, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, text.size(), 1)});
    QApplication::sendEvent(cell, &event);
}

void commit(QWidget* cell, const QString& text, int replacementStart = 0, int replacementLength = 0)
{
    QInputMethodEvent event;
    event.setCommitString(text, replacementStart, replacementLength);
    QApplication::sendEvent(cell, &event);
}

QWidget* focused() { return QApplication::focusWidget(); }

} // namespace

// Input-method text reaches the cells as the real frameworks send it: a
// composition (preedit) in the focused cell, then a commit of one or more
// characters; some commits arrive late, after the focus has moved.
class TestInputMethod : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        form.reset(new TestForm);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->setStartEnabled(false);
        for (qint16 k = 0; k < exam::cellCount; ++k)
            form->setAnswerLocked(k, false);
    }
    void cleanup() { form.reset(); }

    void commits_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("initial");  // "k=text"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("focus");

        QTest::newRow("one character") << 0 << QStringList() << "中" << QStringList{"0=中"} << 1;
        QTest::newRow("a phrase fills a cell each")
            << 10 << QStringList() << "熱帶雨林" << QStringList{"10=熱", "11=帶", "12=雨", "13=林"} << 14;
        QTest::newRow("a phrase across a row end") << 24 << QStringList() << "中文" << QStringList{"24=中", "25=文"}
                                                  << 26;
        // At the last cell the further characters follow the same rules there:
        // the second joins the first, the third starts the cell afresh.
        QTest::newRow("a phrase at the last cell")
            << 148 << QStringList() << "熱帶雨林" << QStringList{"148=熱", "149=林"} << 149;
        QTest::newRow("a character outside the BMP is one character")
            << 3 << QStringList() << QString::fromUcs4(U"\U000291FC中") << QStringList{QString::fromUcs4(U"3=\U000291FC"), "4=中"}
            << 5;
        QTest::newRow("into a skipped cell") << 6 << QStringList{"6= "} << "文" << QStringList{"6=文"} << 7;
        QTest::newRow("into a cell holding two") << 6 << QStringList{"6=中文"} << "國" << QStringList{"6=國"} << 6;
    }

    void commits()
    {
        QFETCH(int, from);
        QFETCH(QStringList, initial);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(int, focus);

        for (const QString& entry : initial)
            form->setAnswerText(static_cast<qint16>(entry.section(u'=', 0, 0).toInt()), entry.section(u'=', 1));
        form->focusAnswer(static_cast<qint16>(from));
        preedit(focused(), QStringLiteral("ㄓ"));
        QCOMPARE(form->ans[from]->text(), initial.isEmpty() ? QString() : initial.first().section(u'=', 1));
        commit(focused(), text);

        QMap<int, QString> cells;
        for (const QString& entry : expected)
            cells[entry.section(u'=', 0, 0).toInt()] = entry.section(u'=', 1);
        for (int k = 0; k < exam::cellCount; ++k) {
            QCOMPARE(form->ans[k]->text(), cells.value(k));
            QVERIFY2(!form->ans[k]->composing(), qPrintable(QString::number(k)));
        }
        QCOMPARE(focused(), form->ans[focus]);
    }

    void preeditIsShownButNeverEntered()
    {
        form->focusAnswer(20);
        preedit(form->ans[20], QStringLiteral("ㄓㄨ"));
        QVERIFY(form->ans[20]->composing());
        QCOMPARE(form->ans[20]->text(), QString());
        QCOMPARE(focused(), form->ans[20]);
        preedit(form->ans[20], QString());  // composition cancelled
        QVERIFY(!form->ans[20]->composing());
        QCOMPARE(form->ans[20]->text(), QString());
    }

    void replacementIsHonouredInItsCell()
    {
        form->setAnswerText(6, QStringLiteral("中"));
        form->focusAnswer(6);
        commit(form->ans[6], QStringLiteral("文"), -1, 1);  // replaces the character before the caret
        QCOMPARE(form->ans[6]->text(), QStringLiteral("文"));
        QCOMPARE(focused(), form->ans[7]);
    }

    // A composition is open when the focus moves; the input method answers
    // the reset with a commit either at once into the old cell (Fcitx 5) or
    // later into the newly focused one (IBus). Either way it lands once, in
    // the cell it was composed in, and the focus stays where it was moved.
    void lateCommitLandsOnceWhereComposed_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<bool>("intoNewCell");
        QTest::addColumn<int>("newCell");
        QTest::newRow("click, answer in the old cell") << "click" << false << 5;
        QTest::newRow("click, answer in the new cell") << "click" << true << 5;
        QTest::newRow("arrow, answer in the old cell") << "right" << false << 1;
        QTest::newRow("arrow, answer in the new cell") << "right" << true << 1;
        QTest::newRow("Tab, answer in the new cell") << "tab" << true << 1;
    }

    void lateCommitLandsOnceWhereComposed()
    {
        QFETCH(QString, move);
        QFETCH(bool, intoNewCell);
        QFETCH(int, newCell);

        form->focusAnswer(0);
        preedit(form->ans[0], QStringLiteral("ㄓ"));
        if (move == u"click")
            QTest::mouseClick(form->ans[newCell], Qt::LeftButton);
        else if (move == u"right")
            QTest::keyClick(form->ans[0], Qt::Key_Right);
        else
            QTest::keyClick(form->ans[0], Qt::Key_Tab);
        QCOMPARE(focused(), form->ans[newCell]);
        QVERIFY(!form->ans[0]->composing());

        commit(intoNewCell ? form->ans[newCell] : form->ans[0], QStringLiteral("中"));
        QCOMPARE(form->ans[0]->text(), QStringLiteral("中"));
        QCOMPARE(form->ans[newCell]->text(), QString());
        QCOMPARE(focused(), form->ans[newCell]);

        // The next commit is ordinary input again.
        commit(form->ans[newCell], QStringLiteral("文"));
        QCOMPARE(form->ans[newCell]->text(), QStringLiteral("文"));
        QCOMPARE(form->ans[0]->text(), QStringLiteral("中"));
        QCOMPARE(focused(), form->ans[newCell + 1]);
    }

    // The late commit is entered like any other character, through the
    // character hook of the cell it was composed in: a lone space goes first,
    // a cell holding two starts afresh, a phrase fills the cells after it.
    // Only the focus stays where the click put it.
    void lateCommitFollowsTheCharacterRules_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("intoNewCell");
        QTest::addColumn<QStringList>("expected");  // cells 3 and 4
        QTest::newRow("skipped cell, answer in the old cell") << " " << "中" << false << QStringList{"中", ""};
        QTest::newRow("skipped cell, answer in the new cell") << " " << "中" << true << QStringList{"中", ""};
        QTest::newRow("cell holding one") << "文" << "中" << true << QStringList{"文中", ""};
        QTest::newRow("cell holding two") << "中文" << "國" << true << QStringList{"國", ""};
        QTest::newRow("a phrase") << "" << "中文" << true << QStringList{"中", "文"};
    }

    void lateCommitFollowsTheCharacterRules()
    {
        QFETCH(QString, initial);
        QFETCH(QString, text);
        QFETCH(bool, intoNewCell);
        QFETCH(QStringList, expected);

        form->setAnswerText(3, initial);
        form->focusAnswer(3);
        preedit(form->ans[3], QStringLiteral("ㄓ"));
        QTest::mouseClick(form->ans[8], Qt::LeftButton);
        commit(intoNewCell ? form->ans[8] : form->ans[3], text);
        QCOMPARE(form->ans[3]->text(), expected[0]);
        QCOMPARE(form->ans[4]->text(), expected[1]);
        QCOMPARE(form->ans[8]->text(), QString());
        QCOMPARE(focused(), form->ans[8]);
    }

    // The time-out locks the cells before the input method's late answer to
    // a settled composition can arrive: it is not entered.
    void lockingDropsAPendingLateCommit()
    {
        form->setAnswerText(3, QStringLiteral("中文"));
        form->focusAnswer(3);
        preedit(form->ans[3], QStringLiteral("ㄓ"));
        QTest::mouseClick(form->ans[8], Qt::LeftButton);
        form->setAnswerLocked(3, true);
        commit(form->ans[8], QStringLiteral("國"));
        QCOMPARE(form->ans[3]->text(), QStringLiteral("中文"));
        QCOMPARE(form->ans[8]->text(), QString());
        QCOMPARE(focused(), form->ans[8]);
    }

    void aNewCompositionEndsTheWaitForALateCommit()
    {
        form->focusAnswer(0);
        preedit(form->ans[0], QStringLiteral("ㄓ"));
        QTest::mouseClick(form->ans[5], Qt::LeftButton);
        preedit(form->ans[5], QStringLiteral("ㄨ"));  // the reset brought no commit
        commit(form->ans[5], QStringLiteral("文"));
        QCOMPARE(form->ans[0]->text(), QString());
        QCOMPARE(form->ans[5]->text(), QStringLiteral("文"));
        QCOMPARE(focused(), form->ans[6]);
    }

    void lockingDiscardsAnOpenComposition()
    {
        form->focusAnswer(9);
        preedit(form->ans[9], QStringLiteral("ㄓ"));
        form->setAnswerText(9, QStringLiteral("X"));  // the marking at time-out
        form->setAnswerLocked(9, true);
        QVERIFY(!form->ans[9]->composing());
        commit(form->ans[9], QStringLiteral("中"));  // a late answer to the reset
        QCOMPARE(form->ans[9]->text(), QStringLiteral("X"));
        QCOMPARE(focused(), form->ans[9]);
    }

    void lockedCellsTakeNoInputMethodText()
    {
        form->setAnswerLocked(4, true);
        form->focusAnswer(4);
        QCOMPARE(form->ans[4]->inputMethodQuery(Qt::ImEnabled).toBool(), false);
        preedit(form->ans[4], QStringLiteral("ㄓ"));
        commit(form->ans[4], QStringLiteral("中"));
        QCOMPARE(form->ans[4]->text(), QString());
        QVERIFY(!form->ans[4]->composing());
        QCOMPARE(focused(), form->ans[4]);

        form->setAnswerLocked(4, false);  // the focused cell opens for the exam
        QCOMPARE(form->ans[4]->inputMethodQuery(Qt::ImEnabled).toBool(), true);
        commit(form->ans[4], QStringLiteral("中"));
        QCOMPARE(form->ans[4]->text(), QStringLiteral("中"));
    }

    void candidateWindowFollowsTheFocusedCell()
    {
        for (qint16 k : {qint16(0), qint16(37), qint16(149)}) {
            form->focusAnswer(k);
            const QRectF cursor = QGuiApplication::inputMethod()->cursorRectangle();
            const QRect cell(form->ans[k]->mapTo(form.get(), QPoint(0, 0)), form->ans[k]->size());
            QVERIFY2(cell.contains(cursor.center().toPoint()),
                     qPrintable(QStringLiteral("cell %1: cursor at %2,%3").arg(k).arg(cursor.x()).arg(cursor.y())));
        }
    }

private:
    std::unique_ptr<TestForm> form;
};

QTEST_MAIN(TestInputMethod)
#include "test_input_method.moc"
