// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/notification_listener.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <libpq-fe.h>

namespace records {

// Turns what a PostgreSQL server notifies into Qt signals. listen() does the waiting: it opens the
// connection, sends a LISTEN for each channel, and only then creates the socket notifier, whose
// presence marks the listener as live. From there the event loop calls readNotifications(), which
// drains libpq's queue and emits the signals. When the connection breaks, the notifier and
// connection go before lost() is emitted, so a receiver already sees isListening() false.
NotificationListener::NotificationListener(QString uri, QStringList channels, std::chrono::milliseconds timeout,
                                           QObject* parent)
    : SittingListener(parent), channels_(std::move(channels)), connection_(std::move(uri), timeout)
{
}

NotificationListener::~NotificationListener() = default;

QString NotificationListener::sittingChannel(const QUuid& sitting)
{
    // Id128 writes 32 hex digits without braces or hyphens, so the name has 17 + 32 = 49
    // characters.
    return QStringLiteral("kestrand_sitting_") + sitting.toString(QUuid::Id128);
}

bool NotificationListener::isListening() const { return notifier_ && connection_.isOpen(); }

bool NotificationListener::listen(RecordProblem& problem)
{
    // The old notifier watches a socket that open() is about to close, so it goes first.
    notifier_.reset();
    // One deadline covers the connect and all the LISTENs together, however many channels there
    // are.
    const QDeadlineTimer deadline(connection_.timeout());
    if (!connection_.open(problem, deadline))
        return false;
    for (const QString& channel : channels_) {
        // A channel is an identifier: quoted as one, as the server quotes it.
        const QByteArray name = channel.toUtf8();
        char* identifier = PQescapeIdentifier(connection_.handle(), name.constData(), size_t(name.size()));
        if (identifier == nullptr) {
            // Filled before close(), after which lastError() is empty.
            problem = {.kind = RecordProblem::Kind::ServerRefused,
                       .server = connection_.server(),
                       .detail = connection_.lastError()};
            connection_.close();
            return false;
        }
        const QByteArray statement = QByteArrayLiteral("LISTEN ") + identifier;
        PQfreemem(identifier);
        const PostgresqlConnection::Result result = connection_.exec(statement.constData(), deadline, problem);
        // A null result means a time-out or a cancellation, and exec() has already filled the
        // problem.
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
    // Notifications libpq read along with the LISTEN answers no longer make the socket readable,
    // so the notifier alone could leave them queued.
    connect(notifier_.get(), &QSocketNotifier::activated, this, &NotificationListener::readNotifications);
    // What came with the answers is read at the next turn.
    QMetaObject::invokeMethod(this, &NotificationListener::readNotifications, Qt::QueuedConnection);
    return true;
}

void NotificationListener::readNotifications()
{
    // The queued call from listen() can arrive after listening has ended.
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
        // Both texts are copied by now, so nothing emitted below depends on libpq's memory.
        PQfreemem(notification);
        emit received(channel, payload);
        const QJsonDocument news = QJsonDocument::fromJson(payload.toUtf8());
        if (news.isObject() && news.object().value(u"kind").isString()) {
            const QJsonObject notice = news.object();
            // Missing fields take defaults: {"kind":"x","id":7} gives event 7 with an empty seat
            // and candidate.
            emit notified({.event = notice.value(u"id").toInteger(),
                           .kind = notice.value(u"kind").toString(),
                           .seat = notice.value(u"seat").toString(),
                           .candidate = notice.value(u"candidate").toString()});
        }
        // A receiver may have closed it.
        if (!notifier_)
            return;
    }
}

}  // namespace records
