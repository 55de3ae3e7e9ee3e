#include <QtTest>

class TestDeal : public QObject {
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestDeal)
#include "test_deal.moc"
