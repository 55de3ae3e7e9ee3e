#include <QtTest>

class TestKeyRules : public QObject {
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestKeyRules)
#include "test_key_rules.moc"
