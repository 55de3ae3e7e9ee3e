#include <QtTest>

class TestExam : public QObject {
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestExam)
#include "test_exam.moc"
