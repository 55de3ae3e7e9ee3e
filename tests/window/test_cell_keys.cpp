#include <QtTest>

class TestCellKeys : public QObject {
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestCellKeys)
#include "test_cell_keys.moc"
