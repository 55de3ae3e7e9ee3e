// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two seats of one sitting in one program, each the real window on an exam
// of its own (120 ticks of 2 ms), on a private server that
// records/postgresql_sitting_test.sh sets up: both finished, a re-sit granted
// to one candidate offers 重新開始 at that candidate's seat alone.

#include "app/sitting_seat.h"
#include "records/event_spool.h"
#include "records/server_records.h"
#include "records/sitting_event_sink.h"
#include "records/sitting_listener.h"
#include "records/sitting_server.h"
#include "window_fixture.h"

#include <QTemporaryDir>
#include <QtPlugin>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using State = exam::Exam::State;

Q_IMPORT_PLUGIN(PostgresqlPlugin)

namespace {

QString passage()
{
    QString text;
    for (int k = 0; k < 400; ++k)
        text += QChar(char16_t(0x4e00 + k));
    return text;
}

// A seat's program: its window and exam, its calls, and the sitting's news
// as it hears it.
struct SeatRun {
    SeatRun(records::ServerRecords& plugin, const QString& uri, const QUuid& sitting, const QString& name,
            const QString& spoolFolder)
        : server(plugin.sittings(uri))
    {
        std::unique_ptr<records::SittingListener> listener = plugin.listener(uri, sitting);
        news = listener.get();
        seat = std::make_unique<SittingSeat>(
            *server, sitting, name, std::move(listener),
            std::make_unique<records::SittingEventSink>(plugin.sittings(uri), sitting, name),
            records::EventSpool(spoolFolder, name));
    }

    WindowFixture fixture{numberedPassage(1000).bytes, 2ms};
    std::unique_ptr<records::SittingServer> server;
    records::SittingListener* news = nullptr;
    std::unique_ptr<SittingSeat> seat;
};

}  // namespace

class TestSittingSeat : public QObject {
    Q_OBJECT

private slots:
    void resitOnlyAtItsCandidatesSeat();
};

void TestSittingSeat::resitOnlyAtItsCandidatesSeat()
{
    const QString invigilatorUri = qEnvironmentVariable("KESTRAND_TEST_INVIGILATOR_URI");
    const QString labUri = qEnvironmentVariable("KESTRAND_TEST_LAB_URI");
    records::RecordProblem problem;
    records::ServerRecords* plugin = records::ServerRecords::loaded(labUri, problem);
    QVERIFY2(plugin, qPrintable(problem.detail));
    const std::unique_ptr<records::SittingServer> invigilator = plugin->sittings(invigilatorUri);
    const std::optional<QUuid> sitting =
        invigilator->create({.name = u"第一場"_s, .room = u"301"_s, .passagePath = u"p.txt"_s, .passage = passage()},
                            {{u"A01"_s, u"王小明"_s}, {u"A02"_s, u"陳大文"_s}});
    QVERIFY2(sitting, qPrintable(invigilator->refusal().detail));
    QTemporaryDir spool;
    QVERIFY(spool.isValid());

    SeatRun first(*plugin, labUri, *sitting, u"S1"_s, spool.path());
    SeatRun second(*plugin, labUri, *sitting, u"S2"_s, spool.path());
    QString refusal;
    for (auto [run, number] : {std::pair{&first, u"A01"_s}, std::pair{&second, u"A02"_s}}) {
        QVERIFY2(run->seat->join(refusal), qPrintable(refusal));
        QVERIFY2(run->seat->signIn(number, refusal), qPrintable(refusal));
        run->seat->seat(run->fixture.exam, run->fixture.window);
        QVERIFY(run->fixture.show());
    }
    QVERIFY(invigilator->start(*sitting, 1500ms));
    for (SeatRun* run : {&first, &second}) {
        QTRY_COMPARE_WITH_TIMEOUT(run->fixture.exam.state(), State::Finished, 15000);
        QVERIFY(!run->fixture.parts.startButton()->isVisible());
    }

    QSignalSpy heardAtFirst(first.news, &records::SittingListener::notified);
    QCOMPARE(invigilator->grantResit(*sitting, u"A02"_s, u"電腦當機"_s), 2);
    QTRY_VERIFY(second.fixture.parts.startButton()->isVisible());
    QVERIFY(second.fixture.parts.startButton()->isEnabled());
    // The first seat heard it too, and left it: no 重新開始 there.
    QTRY_VERIFY(std::any_of(heardAtFirst.cbegin(), heardAtFirst.cend(), [](const QList<QVariant>& arguments) {
        return arguments.at(0).value<records::SittingNotice>().kind == u"resit"_s;
    }));
    QVERIFY(!first.fixture.parts.startButton()->isVisible());
    QVERIFY(!first.fixture.parts.startButton()->isEnabled());

    // Pressed, the exam is dealt and runs again; the first seat's does not.
    second.fixture.parts.startButton()->click();
    QTRY_COMPARE_NE(second.fixture.exam.state(), State::Finished);
    QCOMPARE(first.fixture.exam.state(), State::Finished);
}

QTEST_MAIN(TestSittingSeat)
#include "test_sitting_seat.moc"
