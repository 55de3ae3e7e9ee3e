// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/seat_event_sink.h"

#include <libpq-fe.h>

#include <array>

using namespace std::chrono_literals;

namespace records {

// Sends a seat's events to PostgreSQL, each as one parameterised SELECT over a connection that
// send() opens whenever it finds it closed. The sitting and seat are turned into bytes once and
// reused for each event. True from send() means the event is done with, taken or refused; false
// means no answer was had from the server.
SeatEventSink::SeatEventSink(QString uri, const QUuid& sitting, QString seat)
    : connection_(std::move(uri), 5s), sitting_(sitting.toString(QUuid::WithoutBraces).toLatin1()), seat_(seat.toUtf8())
{
}

bool SeatEventSink::send(const SeatEvent& event)
{
    const QByteArray id = event.id.toString(QUuid::WithoutBraces).toLatin1();
    const QByteArray kind = kindName(event.kind).toUtf8();
    const QByteArray payload = eventPayload(event).toUtf8();
    const QByteArray at = event.at.toUTC().toString(Qt::ISODateWithMs).toLatin1();
    // These are bare pointers into the byte arrays above, which must outlive both attempts.
    const std::array<const char*, 6> values{sitting_.constData(), seat_.constData(),   id.constData(),
                                            kind.constData(),     payload.constData(), at.constData()};
    const QDeadlineTimer deadline(connection_.timeout());
    RecordProblem problem;
    // The second round runs only if the connection closed during the first, and shares its
    // deadline.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connection_.isOpen() && !connection_.open(problem, deadline))
            return false;
        const PostgresqlConnection::Result result =
            connection_.execParams("SELECT kestrand_seat_event($1, $2, $3, $4, $5, $6)", values, deadline, problem);
        if (!result)
            return false;
        if (PQresultStatus(result.get()) == PGRES_TUPLES_OK)
            return true;
        if (connection_.isOpen())
            break;
    }
    // Refused: the server will refuse it again. Taken as given, so that the
    // events after it are not held up behind it for good.
    return connection_.isOpen();
}

}  // namespace records
