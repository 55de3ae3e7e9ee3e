#include <QtTest>

class TestScoring : public QObject {
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestScoring)
#include "test_scoring.moc"
