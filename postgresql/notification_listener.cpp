// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/notification_listener.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <libpq-fe.h>
#include <time.h>

#include <vector>

namespace records {

namespace {

std::chrono::nanoseconds monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

NotificationListener::NotificationListener(QString uri, QStringList channels, std::chrono::milliseconds timeout,
                                           QObject* parent)
    : SittingNews(parent), channels_(std::move(channels)), connection_(std::move(uri), timeout)
{
}

NotificationListener::~NotificationListener() = default;

bool NotificationListener::isListening() const { return notifier_ && connection_.isOpen(); }

bool NotificationListener::listen(RecordProblem& problem)
{
    notifier_.reset();
    const QDeadlineTimer deadline(connection_.timeout());
    if (!connection_.open(problem, deadline))
        return false;
    for (const QString& channel : channels_) {
        // A channel is an identifier: quoted as one, as the server quotes it.
        const QByteArray name = channel.toUtf8();
        char* identifier = PQescapeIdentifier(connection_.handle(), name.constData(), size_t(name.size()));
        if (identifier == nullptr) {
            problem = {.kind = RecordProblem::Kind::ServerRefused,
                       .server = connection_.server(),
                       .detail = connection_.lastError()};
            connection_.close();
            return false;
        }
        const QByteArray statement = QByteArrayLiteral("LISTEN ") + identifier;
        PQfreemem(identifier);
        const PostgresqlConnection::Result result = connection_.exec(statement.constData(), deadline, problem);
        if (!result)
            return false;
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
            problem = {.kind = RecordProblem::Kind::ServerRefused,
                       .server = connection_.server(),
                       .detail = PostgresqlConnection::errorOf(result.get())};
            connection_.close();
            return false;
        }
    }
    notifier_ = std::make_unique<QSocketNotifier>(PQsocket(connection_.handle()), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &NotificationListener::readNotifications);
    // What came with the answers is read at the next turn.
    QMetaObject::invokeMethod(this, &NotificationListener::readNotifications, Qt::QueuedConnection);
    return true;
}

void NotificationListener::readNotifications()
{
    if (!notifier_)
        return;
    pg_conn* handle = connection_.handle();
    if (handle == nullptr || PQconsumeInput(handle) == 0 || PQstatus(handle) != CONNECTION_OK) {
        notifier_.reset();
        connection_.close();
        emit lost();
        return;
    }
    while (PGnotify* notification = PQnotifies(handle)) {
        const QString channel = QString::fromUtf8(notification->relname);
        const QString payload = QString::fromUtf8(notification->extra);
        PQfreemem(notification);
        emit received(channel, payload);
        const QJsonDocument news = QJsonDocument::fromJson(payload.toUtf8());
        if (news.isObject() && news.object().value(QStringLiteral("kind")).isString())
            emit notified(news.object().value(QStringLiteral("kind")).toString());
        // A receiver may have closed it.
        if (!notifier_)
            return;
    }
}

std::optional<ClockOffset> NotificationListener::measureClock(int trips, RecordProblem& problem)
{
    std::vector<ClockOffset::RoundTrip> made;
    const QDeadlineTimer deadline(connection_.timeout());
    if (!connection_.isOpen() && !connection_.open(problem, deadline))
        return std::nullopt;
    for (int k = 0; k < trips; ++k) {
        ClockOffset::RoundTrip trip;
        trip.sent = monotonicNow();
        // Microseconds since the epoch, as the server's clock reads them now
        // (not at the start of its transaction).
        const PostgresqlConnection::Result result =
            connection_.exec("SELECT (extract(epoch FROM clock_timestamp()) * 1000000)::bigint", deadline, problem);
        trip.answered = monotonicNow();
        if (!result)
            break;
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1)
            continue;
        trip.serverTime = std::chrono::microseconds(QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong());
        made.push_back(trip);
    }
    // Notifications that came with the answers.
    QMetaObject::invokeMethod(this, &NotificationListener::readNotifications, Qt::QueuedConnection);
    return ClockOffset::fromRoundTrips(made);
}

}  // namespace records
