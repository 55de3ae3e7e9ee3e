/*
 * Loads the board over a fake window whose answers and prompts all hold text, then checks the
 * logged window calls, the remaining time and the passage.
 */
#include "exam/board.h"
#include "fake_window.h"

#include <QtTest>

class TestBoard : public QObject {
    Q_OBJECT
private slots:
    void formLoadEmptiesAndLocksEveryCellInOrder()
    {
        FakeWindow window;
        for (auto& answer : window.answers)
            answer.text = QStringLiteral("國");
        window.prompts.fill(QStringLiteral("國"));
        exam::Board board(window);

        board.Form_Load();

        // The whole log is compared, so one extra, missing or reordered call fails.
        QStringList expected;
        for (int k = 0; k < exam::cellCount; ++k)
            expected << QStringLiteral("text %1 \"\"").arg(k) << QStringLiteral("prompt %1 \"\"").arg(k)
                     << QStringLiteral("lock %1 1").arg(k);
        QCOMPARE(window.log, expected);
        QCOMPARE(board.remain, qint16(0));
        QVERIFY(board.passage.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBoard)
#include "test_board.moc"
