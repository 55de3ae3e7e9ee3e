// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/postgresql_seat_server.h"

#include "postgresql/notification_listener.h"
#include "postgresql/seat_event_sink.h"
#include "postgresql/sitting_result_sink.h"

#include <libpq-fe.h>

#include <array>

using namespace std::chrono_literals;

namespace records {

namespace {

// Bounds a whole call, connecting and a second attempt included, and not each step of it. The
// connection asks the server for the same bound on a statement, and the listeners made below are
// given it too.
constexpr std::chrono::milliseconds callTimeout = 5s;
constexpr int clockTrips = 7;

// A sitting's state as the seat's queries give it: the start in milliseconds
// since the epoch, whatever the login's time zone and date style.
constexpr const char* stateColumns = "name, room, phase, (extract(epoch FROM starts_at) * 1000)::bigint, duration";

// A uuid as 36 characters of hex digits and hyphens, so Latin-1 loses nothing. The bytes come back
// by value: callers keep them in a local, as the parameter array holds only pointers.
QByteArray idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toLatin1(); }

// Reads row 0 only, so the result has to have a row. libpq gives an empty string for NULL; where
// NULL matters, PQgetisnull() is asked first.
QString text(const pg_result* result, int column) { return QString::fromUtf8(PQgetvalue(result, 0, column)); }

}  // namespace

// Members are initialised in the order of their declaration, uri_ before connection_, so uri_ is
// copied before the string is moved away. Swapping the two in the class would leave uri_ with a
// moved-from string.
PostgresqlSeatServer::PostgresqlSeatServer(QString uri) : uri_(uri), connection_(std::move(uri), callTimeout) {}

// Id128 writes the uuid as 32 hex digits without hyphens. With the 17 characters of the prefix the
// name has 49, within the 63 bytes PostgreSQL keeps of an identifier by default.
QString PostgresqlSeatServer::channel(const QUuid& sitting)
{
    return QStringLiteral("kestrand_sitting_") + sitting.toString(QUuid::Id128);
}

// Connects when needed and runs the statement, at most twice. Only a connection found broken leads
// to the second attempt; a failed connect, a missing answer and an error the server answered with
// each end the call at once.
PostgresqlConnection::Result PostgresqlSeatServer::call(const char* query, std::span<const char* const> values)
{
    // Both cleared first, so that what an earlier call left is not taken for the reason this one
    // failed.
    refusal_ = {};
    problem_ = {};
    // Taken once, before the loop: a second attempt gets what is left of the 5 s, not 5 s more.
    const QDeadlineTimer deadline(connection_.timeout());
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connection_.isOpen() && !connection_.open(problem_, deadline)) {
            problem_.path = uri_;
            return {};
        }
        PostgresqlConnection::Result result = connection_.execParams(query, values, deadline, problem_);
        // No answer came by the deadline, or the wait was cancelled. The connection has been
        // closed, so the next call opens a new one.
        if (!result) {
            problem_.path = uri_;
            return {};
        }
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
            return result;
        // Broken since the last call: once more on a new connection.
        if (!connection_.isOpen())
            continue;
        // The connection still stands, so this is the server's own refusal and goes to refusal_,
        // leaving problem_ for trouble in reaching it. An error without a SQLSTATE gives a null
        // pointer, hence the fallback to empty text.
        const char* code = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
        refusal_ = {QString::fromLatin1(code ? code : ""), PostgresqlConnection::errorOf(result.get())};
        return {};
    }
    // Reached only when the connection broke under both attempts.
    problem_ = {.kind = RecordProblem::Kind::Unreachable,
                .path = uri_,
                .server = connection_.server(),
                .detail = connection_.lastError()};
    return {};
}

std::optional<SeatServer::SittingState> PostgresqlSeatServer::stateOf(const PostgresqlConnection::Result& result)
{
    if (!result)
        return std::nullopt;
    // The call itself succeeded, so refusal_ is still empty: it is filled in here to give the
    // caller a reason and a code as a refusal by the server would.
    if (PQntuples(result.get()) != 1) {
        refusal_ = {QStringLiteral("KS001"), QStringLiteral("no such sitting")};
        return std::nullopt;
    }
    SittingState state;
    state.name = text(result.get(), 0);
    state.room = text(result.get(), 1);
    state.phase = text(result.get(), 2);
    // A sitting without a start keeps an invalid startsAt. Converted unchecked, the empty text of
    // a NULL would read as 0, the start of 1970.
    if (!PQgetisnull(result.get(), 0, 3))
        state.startsAt =
            QDateTime::fromMSecsSinceEpoch(QByteArray(PQgetvalue(result.get(), 0, 3)).toLongLong(), Qt::UTC);
    state.duration = QByteArray(PQgetvalue(result.get(), 0, 4)).toInt();
    return state;
}

// Tells two cases apart: none when the call failed, and a null QUuid when the server answered but
// named no sitting.
std::optional<QUuid> PostgresqlSeatServer::openSitting(const QString& room)
{
    // Named, not a temporary: the array points into these bytes until the call has its answer.
    const QByteArray roomText = room.toUtf8();
    const std::array<const char*, 1> values{roomText.constData()};
    const PostgresqlConnection::Result result = call("SELECT kestrand_open_sitting($1)", values);
    if (!result)
        return std::nullopt;
    if (PQntuples(result.get()) != 1 || PQgetisnull(result.get(), 0, 0))
        return QUuid();
    return QUuid::fromString(text(result.get(), 0));
}

std::optional<SeatServer::SittingState> PostgresqlSeatServer::join(const QUuid& sitting, const QString& seat)
{
    const QByteArray id = idText(sitting);
    const QByteArray seatText = seat.toUtf8();
    const std::array<const char*, 2> values{id.constData(), seatText.constData()};
    const QByteArray query = QByteArrayLiteral("SELECT ") + stateColumns + " FROM kestrand_join_sitting($1, $2)";
    return stateOf(call(query.constData(), values));
}

std::optional<SeatServer::SittingState> PostgresqlSeatServer::state(const QUuid& sitting)
{
    const QByteArray id = idText(sitting);
    const std::array<const char*, 1> values{id.constData()};
    const QByteArray query = QByteArrayLiteral("SELECT ") + stateColumns + " FROM kestrand_sitting_state($1)";
    return stateOf(call(query.constData(), values));
}

std::optional<QString> PostgresqlSeatServer::signIn(const QUuid& sitting, const QString& seat, const QString& number)
{
    const QByteArray id = idText(sitting);
    const QByteArray seatText = seat.toUtf8();
    const QByteArray numberText = number.toUtf8();
    const std::array<const char*, 3> values{id.constData(), seatText.constData(), numberText.constData()};
    const PostgresqlConnection::Result result = call("SELECT kestrand_sign_in($1, $2, $3)", values);
    if (!result)
        return std::nullopt;
    return text(result.get(), 0);
}

std::optional<SeatServer::DealtExam> PostgresqlSeatServer::startExam(const QUuid& sitting, const QString& seat)
{
    const QByteArray id = idText(sitting);
    const QByteArray seatText = seat.toUtf8();
    const std::array<const char*, 2> values{id.constData(), seatText.constData()};
    const PostgresqlConnection::Result result = call("SELECT exam_id, attempt, passage_offset, expected, candidate, "
                                                     "candidate_number FROM kestrand_start_exam($1, $2)",
                                                     values);
    if (!result || PQntuples(result.get()) != 1)
        return std::nullopt;
    DealtExam dealt;
    // The column numbers from here on follow the order of the SELECT above; change both together.
    dealt.examId = QUuid::fromString(text(result.get(), 0));
    dealt.attempt = QByteArray(PQgetvalue(result.get(), 0, 1)).toInt();
    dealt.deal.offset = QByteArray(PQgetvalue(result.get(), 0, 2)).toLongLong();
    dealt.deal.expected = text(result.get(), 3);
    dealt.candidate = text(result.get(), 4);
    dealt.number = text(result.get(), 5);
    return dealt;
}

// Measured over a listener made for this one call, listening on no channel, and not over
// connection_. As it bypasses call(), it clears refusal_ and problem_ itself.
std::optional<ClockOffset> PostgresqlSeatServer::measureClock()
{
    refusal_ = {};
    problem_ = {};
    NotificationListener clock(uri_, {}, callTimeout);
    const std::optional<ClockOffset> offset = clock.measureClock(clockTrips, problem_);
    problem_.path = uri_;
    return offset;
}

// The listener gets the URI and not connection_, so its waiting for notifications never holds up a
// statement of call().
std::unique_ptr<SittingNews> PostgresqlSeatServer::news(const QUuid& sitting)
{
    return std::make_unique<NotificationListener>(uri_, QStringList{channel(sitting)}, callTimeout);
}

std::unique_ptr<EventSink> PostgresqlSeatServer::eventSink(const QUuid& sitting, const QString& seat)
{
    return std::make_unique<SeatEventSink>(uri_, sitting, seat);
}

std::unique_ptr<RecordSink> PostgresqlSeatServer::resultSink() { return std::make_unique<SittingResultSink>(uri_); }

}  // namespace records
