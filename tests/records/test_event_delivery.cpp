// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/exam.h"
#include "passage_fixture.h"
#include "records/event_delivery.h"
#include "records/event_sink.h"
#include "records/event_spool.h"
#include "records/exam_events.h"
#include "records/sitting_event.h"

#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using records::SittingEvent;
using Kind = SittingEvent::Kind;
using Note = exam::IntegrityNote;

Q_DECLARE_METATYPE(SittingEvent)

namespace {

// A server that keeps each event once, by its id, or answers nothing while down.
class FakeSink : public records::EventSink {
public:
    bool send(const SittingEvent& event) override
    {
        while (hung)
            QThread::msleep(5);
        if (down)
            return false;
        const QMutexLocker lock(&mutex_);
        ++calls_;
        for (const SittingEvent& kept : kept_)
            if (kept.id == event.id)
                return true;
        kept_.append(event);
        return true;
    }
    void giveUp() override
    {
        down = true;
        hung = false;
    }

    QList<SittingEvent> kept() const
    {
        const QMutexLocker lock(&mutex_);
        return kept_;
    }
    int calls() const
    {
        const QMutexLocker lock(&mutex_);
        return calls_;
    }

    std::atomic<bool> down = false;
    std::atomic<bool> hung = false;  // every call waits until it is not

private:
    mutable QMutex mutex_;
    QList<SittingEvent> kept_;
    int calls_ = 0;
};

SittingEvent eventOf(Kind kind, const QString& payload = QString())
{
    SittingEvent event;
    event.kind = kind;
    event.payload = payload;
    event.seatTime = QDateTime::currentDateTimeUtc();
    return event;
}

SittingEvent progress(int cells) { return eventOf(Kind::Progress, QString::number(cells)); }

QList<int> cellsOf(const QList<SittingEvent>& events)
{
    QList<int> cells;
    for (const SittingEvent& event : events)
        cells.append(event.payload.toInt());
    return cells;
}

bool sameEvent(const SittingEvent& a, const SittingEvent& b)
{
    return a.id == b.id && a.kind == b.kind && a.payload == b.payload && a.seatTime == b.seatTime;
}

}  // namespace

class TestEventDelivery : public QObject {
    Q_OBJECT
private slots:
    void linesRoundTrip_data()
    {
        QTest::addColumn<SittingEvent>("event");
        QTest::newRow("a heartbeat") << eventOf(Kind::Heartbeat);
        QTest::newRow("progress") << progress(37);
        QTest::newRow("an alert") << eventOf(Kind::Alert, records::ExamEvents::alertPayload(Note::TooFast, 12));
        QTest::newRow("finished") << eventOf(Kind::Finished, u"150 71 passed"_s);
        QTest::newRow("a payload to quote") << eventOf(Kind::Alert, u"\"窗\"\n\\"_s);
    }
    void linesRoundTrip()
    {
        QFETCH(SittingEvent, event);
        const QByteArray line = records::eventLine(event);
        QVERIFY(!line.contains('\n'));
        const std::optional<SittingEvent> back = records::eventFromLine(line);
        QVERIFY(back);
        QVERIFY(sameEvent(*back, event));
        // Cut short by a kill mid-write: no event.
        QVERIFY(!records::eventFromLine(line.first(line.size() - 3)));
    }

    // Marked as sent, an event is pending no more, for a new run too; a
    // line a kill cut short is passed over.
    void spoolKeepsWhatIsNotSent()
    {
        QTemporaryDir folder;
        const QString name = records::sittingSpoolName(u"postgresql://lab@db/exams"_s, u"7"_s, u"A-12"_s);
        records::EventSpool spool(folder.path(), name);
        for (int cells : {1, 2, 3})
            QVERIFY(spool.append(progress(cells)));
        QCOMPARE(cellsOf(spool.pending()), (QList<int>{1, 2, 3}));
        QVERIFY(spool.markSent(2));
        QCOMPARE(cellsOf(spool.pending()), QList<int>{3});
        {
            QFile file(spool.eventsFile());
            QVERIFY(file.open(QIODevice::Append));
            file.write(records::eventLine(progress(99)).first(20));
        }
        records::EventSpool again(folder.path(), name);
        QCOMPARE(cellsOf(again.pending()), QList<int>{3});
        QVERIFY(again.append(progress(4)));
        QCOMPARE(cellsOf(again.pending()), (QList<int>{3, 4}));
        QVERIFY(again.markSent(2));
        QVERIFY(again.pending().isEmpty());
        // Another sitting's or seat's events are another spool's.
        QVERIFY(records::sittingSpoolName(u"postgresql://lab@db/exams"_s, u"8"_s, u"A-12"_s) != name);
        QVERIFY(records::sittingSpoolName(u"postgresql://lab@db/exams"_s, u"7"_s, u"A-13"_s) != name);
    }

    // A server that stops answering and comes back: the events wait, then
    // go in the order they happened, each once; those a run left when it
    // went go first at the next start.
    void inOrderOnceThroughAServerAway()
    {
        QTemporaryDir folder;
        FakeSink sink;
        const QString name = u"seat"_s;
        {
            records::EventDelivery delivery(records::EventSpool(folder.path(), name), sink);
            delivery.setRetryInterval(20ms);
            QSignalSpy sent(&delivery, &records::EventDelivery::sent);
            delivery.deliver(progress(1));
            QTRY_COMPARE(cellsOf(sink.kept()), QList<int>{1});
            sink.down = true;
            for (int cells : {2, 3, 4})
                delivery.deliver(progress(cells));
            QTRY_VERIFY(!sent.isEmpty() && sent.last().at(1).toInt() == 3);
            QTest::qWait(100);  // retried meanwhile, still away
            QCOMPARE(cellsOf(sink.kept()), QList<int>{1});
            sink.down = false;
            QTRY_COMPARE(cellsOf(sink.kept()), (QList<int>{1, 2, 3, 4}));
            sink.down = true;
            delivery.deliver(progress(5));
            delivery.setCloseWait(50ms);
        }
        // Killed or closed with the server away: the next run sends the rest first.
        sink.down = false;
        records::EventDelivery next(records::EventSpool(folder.path(), name), sink);
        next.deliverWaiting();
        next.deliver(progress(6));
        QTRY_COMPARE(cellsOf(sink.kept()), (QList<int>{1, 2, 3, 4, 5, 6}));
        QTest::qWait(50);
        QCOMPARE(sink.kept().size(), 6);
        // Each sent once: none again after the server took it.
        QCOMPARE(sink.calls(), 6);
    }

    // A server that takes a call and never answers: the events after it are
    // kept in the spool all the same, where a kill would leave them, and go
    // once it answers.
    void keptWhileTheServerHangs()
    {
        QTemporaryDir folder;
        FakeSink sink;
        sink.hung = true;
        records::EventDelivery delivery(records::EventSpool(folder.path(), u"seat"_s), sink);
        for (int cells : {1, 2, 3})
            delivery.deliver(progress(cells));
        const records::EventSpool spool(folder.path(), u"seat"_s);
        QTRY_COMPARE(cellsOf(spool.pending()), (QList<int>{1, 2, 3}));
        QVERIFY(sink.kept().isEmpty());
        sink.hung = false;
        QTRY_COMPARE(cellsOf(sink.kept()), (QList<int>{1, 2, 3}));
    }

    // An exam's events: its start, its progress, its alerts as noted, its end.
    void anExamSaysItsEvents()
    {
        ProgramDirectory directory;
        directory.write(numberedPassage(1000).bytes);
        exam::Exam exam(directory.passagePath());
        exam.setTickInterval(1h);
        records::ExamEvents events(exam);
        events.setProgressInterval(30ms);
        events.setHeartbeatInterval(1h);
        QList<SittingEvent> said;
        connect(&events, &records::ExamEvents::happened, this,
                [&said](const SittingEvent& event) { said.append(event); });
        events.say(eventOf(Kind::Heartbeat));
        exam.start();
        QTRY_COMPARE(exam.state(), exam::Exam::State::Running);
        for (int k = 0; k < 5; ++k)
            exam.setAnswer(k, u"字"_s);
        exam.setAnswer(5, u" "_s);
        exam.noteRefusedPaste();
        exam.noteTooFast(9);
        QTRY_VERIFY(!said.isEmpty() && said.last().kind == Kind::Progress);
        exam.setTickInterval(1ms);
        QTRY_COMPARE(exam.state(), exam::Exam::State::Finished);

        QCOMPARE(said.at(0).kind, Kind::Heartbeat);
        QCOMPARE(said.at(1).kind, Kind::Started);
        QCOMPARE(said.at(1).payload, exam.id().toString(QUuid::WithoutBraces));
        QCOMPARE(said.at(2).kind, Kind::Alert);
        QCOMPARE(said.at(2).payload, u"paste refused"_s);
        QCOMPARE(said.at(3).payload, u"too fast 9"_s);
        QCOMPARE(said.at(4).kind, Kind::Progress);
        QCOMPARE(said.at(4).payload, u"5"_s);
        QCOMPARE(said.last().kind, Kind::Finished);
        QCOMPARE(said.last().payload, u"5 0 failed"_s);
        QSet<QUuid> ids;
        for (const SittingEvent& event : said)
            ids.insert(event.id);
        QCOMPARE(ids.size(), said.size());
        // No progress once the exam is over.
        const qsizetype count = said.size();
        QTest::qWait(100);
        QCOMPARE(said.size(), count);
    }

    // Nothing else said for a while: a heartbeat, and none while events flow.
    void heartbeatWhileSilent()
    {
        ProgramDirectory directory;
        directory.write(numberedPassage(1000).bytes);
        exam::Exam exam(directory.passagePath());
        records::ExamEvents events(exam);
        events.setHeartbeatInterval(50ms);
        QSignalSpy said(&events, &records::ExamEvents::happened);
        QVERIFY(said.wait(1000));
        QCOMPARE(said.last().at(0).value<SittingEvent>().kind, Kind::Heartbeat);
        // Said, an event puts the next heartbeat a whole interval off.
        events.setHeartbeatInterval(1s);
        QTest::qWait(600);
        said.clear();
        QElapsedTimer since;
        since.start();
        events.say(eventOf(Kind::Started));
        QTest::qWait(600);
        // Unless the machine held this loop for a whole interval.
        if (since.elapsed() < 1000) {
            QCOMPARE(said.size(), 1);
            QCOMPARE(said.last().at(0).value<SittingEvent>().kind, Kind::Started);
        }
    }
};

QTEST_GUILESS_MAIN(TestEventDelivery)
#include "test_event_delivery.moc"
