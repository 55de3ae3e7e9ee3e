#include "passage_fixture.h"
#include "recording_form1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <optional>

// In a program of its own: ending leaves the application's event loops for
// good (QCoreApplication::exit), which later tests in the same process would
// feel.

namespace {

// Closes itself as the reveal sets prompt `closeAt`, and counts the prompts set.
class ClosingForm : public RecordingForm1 {
public:
    int closeAt = -1;
    int promptsSet = 0;

    void setPrompt(qint16 k, const QString& caption) override
    {
        RecordingForm1::setPrompt(k, caption);
        ++promptsSet;
        if (k == closeAt)
            close();
    }
};

} // namespace

class TestClosing : public QObject {
    Q_OBJECT
private slots:
    void closingEnds_data()
    {
        QTest::addColumn<int>("closeAtPrompt");  // -1: once the exam start is over
        QTest::addColumn<bool>("fatal");         // no data.txt: the fatal report
        QTest::addColumn<int>("status");
        QTest::newRow("idle") << -2 << false << 0;
        QTest::newRow("running") << -1 << false << 0;
        QTest::newRow("inside the reveal") << 2 << false << 0;
        QTest::newRow("after a fatal report") << -1 << true << 1;
    }

    // Closing ends the program: its status is set, the timer stops, no
    // handler runs again, and a reveal goes no further than the prompt it
    // was at. Closing after a fatal report does not make it a success.
    void closingEnds()
    {
        QFETCH(int, closeAtPrompt);
        QFETCH(bool, fatal);
        QFETCH(int, status);
        ProgramDirectory directory;
        if (!fatal)
            directory.write(numberedPassage(150).bytes);
        ClosingForm form;
        form.directory = directory.path();
        form.closeAt = closeAtPrompt;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        if (closeAtPrompt >= -1)
            form.start->click();
        QCOMPARE(form.reports.size(), fatal ? 1 : 0);
        QCOMPARE(form.exitStatus().has_value(), closeAtPrompt >= 0);
        if (closeAtPrompt < 0)
            form.close();

        QCOMPARE(form.exitStatus(), std::optional<int>(status));
        QVERIFY(!form.Timer.isActive());
        const int prompts = closeAtPrompt >= 0 ? closeAtPrompt + 1 : closeAtPrompt == -1 && !fatal ? 150 : 0;
        QCOMPARE(form.promptsSet, prompts);

        // No handler after the end: neither a tick nor a new exam.
        const QString clock = form.clock->text();
        form.Timer.start(1);
        QTest::qWait(30);
        form.setStartEnabled(true);
        form.start->click();
        QCOMPARE(form.clock->text(), clock);
        QCOMPARE(form.promptsSet, prompts);
        QCOMPARE(form.reports.size(), fatal ? 1 : 0);
    }
};

QTEST_MAIN(TestClosing)
#include "test_closing.moc"
