#include "recorded_input_method.h"
#include "window_fixture.h"

#include <QtTest>

class TestInputRouter : public QObject {
    Q_OBJECT
private slots:
    void probe()
    {
        WindowFixture fixture;
        QVERIFY(fixture.show());
        recorded::clear();
        fixture.openCells();
        fixture.window.input().focusCell(3);
        QTest::mouseClick(fixture.cell(7), Qt::LeftButton);
        qDebug() << recorded::calls();
    }
};

QTEST_MAIN(TestInputRouter)
#include "test_input_router.moc"
