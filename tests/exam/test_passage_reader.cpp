#include <QtTest>

class TestPassageReader : public QObject {
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestPassageReader)
#include "test_passage_reader.moc"
