#include <QtTest>

class TestExamWindow : public QObject {
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestExamWindow)
#include "test_exam_window.moc"
