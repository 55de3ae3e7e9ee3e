// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/board.h"
#include "input_codes/input_codes.h"
#include "review/review_model.h"
#include "review/review_view.h"
#include "window_fixture.h"
#include "window_parts.h"

#include <QCheckBox>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::hours noTick(1);
constexpr std::chrono::milliseconds shortTick = 5ms;

// 157 different characters, Big5 A440 to A47E and A4A1 to A4FE, with 中
// (A4A4) swapped into the 11th place: dealt from its start, cell 10 expects 中.
QByteArray distinctPassage()
{
    QList<QByteArray> characters;
    for (int low = 0x40; low <= 0x7E; ++low)
        characters.append(QByteArray{"\xA4"} + char(low));
    for (int low = 0xA1; low <= 0xFE; ++low)
        characters.append(QByteArray{"\xA4"} + char(low));
    characters.swapItemsAt(10, 66);
    return characters.join();
}

// The text a cell of the review shows.
QString shown(const ReviewModel& model, int row, int column) { return model.data(model.index(row, column)).toString(); }

}  // namespace

class TestPracticeWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The candidate's remembered choices, in a home of the test's.
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }

    void init() { QFile::remove(config_.filePath(QStringLiteral("kestrand/practice.conf"))); }

    void reviewsTheRun_data()
    {
        QTest::addColumn<bool>("showsSpeed");
        QTest::newRow("the speed so far shown") << true;
        QTest::newRow("the speed so far turned off") << false;
    }

    // A run with wrong, blank and two-character cells: the scored board is
    // the exam's, and then the review lists each missed character once with
    // what was typed instead and its codes.
    void reviewsTheRun()
    {
        QFETCH(bool, showsSpeed);
        WindowFixture fixture(distinctPassage(), noTick);
        exam::Exam& exam = fixture.exam;
        const WindowParts& parts = fixture.parts;
        fixture.window.setPractice(showsSpeed);
        exam.setDraw([] { return 0.0; });
        auto* review = fixture.window.findChild<ReviewView*>(QStringLiteral("review"));
        QVERIFY(review);
        QCOMPARE(fixture.window.findChild<QLineEdit*>(QStringLiteral("practice"))->text(), QStringLiteral("練習"));
        auto* speed = fixture.window.findChild<QLineEdit*>(QStringLiteral("speedSoFar"));
        QCOMPARE(speed != nullptr, showsSpeed);
        QVERIFY(fixture.show());
        QVERIFY(fixture.startAndReveal());
        const QString expected = exam.expected();
        QCOMPARE(expected[10], u'中');

        // 0 to 19 typed, right but for: 10 wrong, 11 two characters whose
        // first is wrong, 12 two whose first is right (right), 13 a lone
        // space (blank), 14 wrong as 10 was; the rest blank.
        const QString wrong = QStringLiteral("難");
        const QString twoWrong = QStringLiteral("難字");
        for (int k = 0; k < 20; ++k) {
            // A cell holding two characters, as a record keeps it.
            if (k == 11 || k == 12) {
                parts.input().writeText(k, k == 11 ? twoWrong : expected[k] + wrong);
                continue;
            }
            parts.input().focusCell(k);
            QInputMethodEvent commit;
            commit.setCommitString(k == 10 || k == 14 ? wrong
                                   : k == 11          ? twoWrong
                                   : k == 12          ? expected[k] + wrong
                                   : k == 13          ? QStringLiteral(" ")
                                                      : QString(expected[k]));
            QApplication::sendEvent(parts.cell(k), &commit);
        }
        QVERIFY(!fixture.window.findChild<QPushButton*>(QStringLiteral("weakest"))->isEnabled());
        QSignalSpy ticks(&exam, &exam::Exam::secondsLeftChanged);
        QSignalSpy finished(&exam, &exam::Exam::finished);
        exam.setTickInterval(shortTick);
        QVERIFY(ticks.wait(5000));
        if (speed) {
            QVERIFY(speed->isVisible());
            QVERIFY2(speed->text().startsWith(QStringLiteral("目前速度：每分鐘")), qPrintable(speed->text()));
        }
        QVERIFY(finished.wait(60000));
        // The board first: the review waits for the next turn of the loop.
        QCOMPARE(review->model().rowCount(), 0);
        QTRY_VERIFY(review->model().rowCount() > 0);
        if (speed)
            QVERIFY(!speed->isVisible());
        QVERIFY(fixture.window.findChild<QPushButton*>(QStringLiteral("weakest"))->isEnabled());

        // The board as the exam leaves it.
        QCOMPARE(parts.cell(10)->text(), wrong);
        QCOMPARE(parts.cell(11)->text(), twoWrong);
        QCOMPARE(parts.cell(12)->text(), expected[12] + wrong);
        QCOMPARE(parts.cell(13)->text(), QStringLiteral("X"));

        const ReviewModel& model = review->model();
        // 10, 11, 13, 14 and the 130 blanks from 20 on: each character once.
        QCOMPARE(model.rowCount(), 4 + (exam::cellCount - 20));
        QCOMPARE(shown(model, 0, ReviewModel::Character), QStringLiteral("中"));
        QCOMPARE(shown(model, 0, ReviewModel::Times), QStringLiteral("1"));
        QCOMPARE(shown(model, 0, ReviewModel::Typed), QStringLiteral("「難」"));
        QCOMPARE(shown(model, 1, ReviewModel::Character), QString(expected[11]));
        QCOMPARE(shown(model, 1, ReviewModel::Typed), QStringLiteral("「難字」"));
        QCOMPARE(shown(model, 2, ReviewModel::Character), QString(expected[13]));
        QCOMPARE(shown(model, 2, ReviewModel::Typed), QStringLiteral("空白"));
        QCOMPARE(shown(model, 3, ReviewModel::Character), QString(expected[14]));
        QCOMPARE(shown(model, 4, ReviewModel::Character), QString(expected[20]));
        // 中's codes, checked by hand: 倉頡 L, 速成 L, 注音 ㄓㄨㄥ, the three
        // shown unless chosen otherwise.
        QCOMPARE(model.columnCount(), ReviewModel::FirstCode + 3);
        QCOMPARE(model.headerData(ReviewModel::FirstCode, Qt::Horizontal).toString(), QStringLiteral("倉頡"));
        QCOMPARE(shown(model, 0, ReviewModel::FirstCode), QStringLiteral("中 L"));
        QCOMPARE(shown(model, 0, ReviewModel::FirstCode + 1), QStringLiteral("中 L"));
        QCOMPARE(shown(model, 0, ReviewModel::FirstCode + 2), QStringLiteral("ㄓㄨㄥ"));
        // A screen reader reads the row whole: the character with its codes.
        const QString spoken = model.data(model.index(0, 0), Qt::AccessibleTextRole).toString();
        QVERIFY2(spoken.startsWith(QStringLiteral("中，錯 1 次，打成 「難」")), qPrintable(spoken));
        QVERIFY2(spoken.contains(QStringLiteral("倉頡 中 L")) && spoken.contains(QStringLiteral("注音 ㄓㄨㄥ")),
                 qPrintable(spoken));

        // The next run empties it until it is scored.
        exam.setTickInterval(noTick);
        QVERIFY(fixture.startAndReveal());
        QCOMPARE(review->model().rowCount(), 0);
        exam.stop();
    }

    // A punctuation mark missed is named as one, not as a character whose
    // codes the data lacks.
    void punctuationHasNoCodes()
    {
        ReviewModel model;
        model.setCodeKinds({input_codes::CodeKind::Cangjie, input_codes::CodeKind::Zhuyin});
        model.setMissed({{.character = u'，', .times = 2, .blanks = 2}, {.character = u'中', .times = 1, .blanks = 1}});
        QCOMPARE(shown(model, 0, ReviewModel::FirstCode), QStringLiteral("不是漢字"));
        QCOMPARE(shown(model, 0, ReviewModel::FirstCode + 1), QStringLiteral("不是漢字"));
        QCOMPARE(model.data(model.index(0, 0), Qt::AccessibleTextRole).toString(),
                 QStringLiteral("，，錯 2 次，打成 空白 2 次，不是漢字，沒有輸入碼"));
        QCOMPARE(shown(model, 1, ReviewModel::FirstCode + 1), QStringLiteral("ㄓㄨㄥ"));
    }

    // The codes shown are the candidate's choice, by the check boxes, and
    // remembered by the next window.
    void remembersTheCodesChosen()
    {
        {
            ReviewView view(QStringLiteral("錯字檢討"), QString());
            QCOMPARE(view.model().columnCount(), ReviewModel::FirstCode + 3);
            view.findChild<QCheckBox*>(QStringLiteral("code quick"))->setChecked(false);
            view.findChild<QCheckBox*>(QStringLiteral("code jyutping"))->setChecked(true);
            QCOMPARE(view.model().codeKinds(),
                     (QList<input_codes::CodeKind>{input_codes::CodeKind::Cangjie, input_codes::CodeKind::Zhuyin,
                                                   input_codes::CodeKind::Jyutping}));
        }
        ReviewView again(QStringLiteral("錯字檢討"), QString());
        QVERIFY(!again.findChild<QCheckBox*>(QStringLiteral("code quick"))->isChecked());
        QVERIFY(again.findChild<QCheckBox*>(QStringLiteral("code jyutping"))->isChecked());
        QCOMPARE(again.model().headerData(ReviewModel::FirstCode + 2, Qt::Horizontal).toString(),
                 QStringLiteral("粵拼"));
        // None chosen: none shown, and so remembered.
        for (QCheckBox* box : again.findChildren<QCheckBox*>())
            box->setChecked(false);
        QCOMPARE(ReviewView(QStringLiteral("錯字檢討"), QString()).model().columnCount(), int(ReviewModel::FirstCode));
    }

private:
    QTemporaryDir config_;
};

QTEST_MAIN(TestPracticeWindow)
#include "test_practice_window.moc"
