// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/notification_listener.h"
#include "postgresql/postgresql_connection.h"

#include <QSignalSpy>
#include <QtTest>

#include <libpq-fe.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using records::NotificationListener;
using records::PostgresqlConnection;
using records::RecordProblem;

namespace {

QString labUri() { return qEnvironmentVariable("KESTRAND_TEST_PG_URI"); }

// A statement run as the lab on a connection of its own.
bool runAsLab(const char* statement)
{
    PostgresqlConnection connection(labUri(), 5s);
    RecordProblem problem;
    if (!connection.open(problem, QDeadlineTimer(5s)))
        return false;
    const PostgresqlConnection::Result result = connection.exec(statement, QDeadlineTimer(5s), problem);
    return result
           && (PQresultStatus(result.get()) == PGRES_COMMAND_OK || PQresultStatus(result.get()) == PGRES_TUPLES_OK);
}

}  // namespace

class TestNotificationListener : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(!labUri().isEmpty(), "KESTRAND_TEST_PG_URI names no server"); }

    // Said with its channel and payload as it comes, on any of the channels,
    // one that needs quoting too; none of another channel.
    void saysEachNotification()
    {
        NotificationListener listener(labUri(), {u"sitting 7"_s, u"seats"_s}, 5s);
        RecordProblem problem;
        QVERIFY2(listener.listen(problem), qPrintable(problem.detail));
        QVERIFY(listener.isListening());
        QSignalSpy notified(&listener, &NotificationListener::received);
        QVERIFY(runAsLab("NOTIFY other, 'not this'"));
        QVERIFY(runAsLab("SELECT pg_notify('sitting 7', 'start 2027-01-03T06:00:00.000Z')"));
        QVERIFY(runAsLab("NOTIFY seats, '開始'"));
        QTRY_COMPARE(notified.size(), 2);
        QCOMPARE(notified.at(0).at(0).toString(), u"sitting 7"_s);
        QCOMPARE(notified.at(0).at(1).toString(), u"start 2027-01-03T06:00:00.000Z"_s);
        QCOMPARE(notified.at(1).at(0).toString(), u"seats"_s);
        QCOMPARE(notified.at(1).at(1).toString(), u"開始"_s);
        // A sitting's news, its payload a JSON object: its event, kind, seat
        // and candidate said, the candidate empty when not named.
        QSignalSpy news(&listener, &records::SittingListener::notified);
        QVERIFY(runAsLab(R"(NOTIFY seats, '{"id": 3, "kind": "start", "seat": ""}')"));
        QVERIFY(runAsLab(R"(NOTIFY seats, '{"id": 4, "kind": "resit", "seat": "", "candidate": "A07"}')"));
        QTRY_COMPARE(news.size(), 2);
        const auto notice = [&news](int k) { return news.at(k).at(0).value<records::SittingNotice>(); };
        QCOMPARE(notice(0).event, 3);
        QCOMPARE(notice(0).kind, u"start"_s);
        QCOMPARE(notice(0).candidate, QString());
        QCOMPARE(notice(1).event, 4);
        QCOMPARE(notice(1).kind, u"resit"_s);
        QCOMPARE(notice(1).candidate, u"A07"_s);
    }

    // The server ends the connection: said once; listening again, the
    // notifications come again.
    void aBrokenConnectionIsSaid()
    {
        NotificationListener listener(labUri(), {u"seats"_s}, 5s);
        RecordProblem problem;
        QVERIFY(listener.listen(problem));
        QSignalSpy lost(&listener, &NotificationListener::lost);
        QVERIFY(runAsLab("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                         "WHERE usename = current_user AND pid <> pg_backend_pid() AND query LIKE 'LISTEN%'"));
        QTRY_COMPARE(lost.size(), 1);
        QVERIFY(!listener.isListening());
        QVERIFY(listener.listen(problem));
        QSignalSpy notified(&listener, &NotificationListener::received);
        QVERIFY(runAsLab("NOTIFY seats, 'again'"));
        QTRY_COMPARE(notified.size(), 1);
        QCOMPARE(lost.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestNotificationListener)
#include "test_notification_listener.moc"
