// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/postgresql_sittings.h"

#include "records/record_column.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <libpq-fe.h>

#include <utility>
#include <vector>

namespace records {

namespace {

// A sitting's calls wait no longer than a record's insert.
constexpr auto defaultTimeout = std::chrono::seconds(10);

// A time as the server's epoch in milliseconds, which reads back whatever
// the session's time zone.
#define KESTRAND_EPOCH_MS(column) "(extract(epoch FROM " column ") * 1000)::bigint"

// Hex digits and hyphens without braces, 36 characters, the form the server's uuid type reads.
QByteArray idText(const QUuid& id) { return id.toByteArray(QUuid::WithoutBraces); }

// An array literal of text elements, each quoted: "\" and '"' escaped.
QByteArray textArray(const QStringList& texts)
{
    // The texts a"b and c become {"a\"b","c"}. With every element quoted, a comma, a brace, an
    // empty text or the word NULL in a name stays plain text. An empty list gives {}, an array
    // without elements.
    QByteArray literal = "{";
    for (qsizetype k = 0; k < texts.size(); ++k) {
        if (k > 0)
            literal += ',';
        literal += '"';
        // Going through the UTF-8 byte by byte is sound: both escaped characters are ASCII, and no
        // byte of a multi-byte character has an ASCII value.
        for (const char c : texts[k].toUtf8()) {
            if (c == '"' || c == '\\')
                literal += '\\';
            literal += c;
        }
        literal += '"';
    }
    return literal + '}';
}

// A roster's numbers and names, each in the order of its entries.
std::pair<QStringList, QStringList> columnsOf(const QList<RosterEntry>& roster)
{
    // Entry k stands at index k of both lists, since the server is sent two parallel arrays.
    // Leaving an entry out of one list alone would give later numbers the wrong names.
    QStringList numbers;
    QStringList names;
    for (const RosterEntry& entry : roster) {
        numbers.append(entry.number);
        names.append(entry.name);
    }
    return {numbers, names};
}

// NULL and an empty text both come back empty; where the difference counts, isNull() is asked
// first.
QString text(const pg_result* result, int row, int column)
{
    return QString::fromUtf8(PQgetvalue(result, row, column));
}

bool isNull(const pg_result* result, int row, int column) { return PQgetisnull(result, row, column) == 1; }

// None for NULL, so that a missing number is not taken for 0. Each caller decides what a missing
// one means, through value_or() or by keeping the optional.
std::optional<int> integer(const pg_result* result, int row, int column)
{
    if (isNull(result, row, column))
        return std::nullopt;
    return text(result, row, column).toInt();
}

// Expects a column made by KESTRAND_EPOCH_MS: 90000 is 00:01:30 UTC on the first day of 1970. NULL
// gives an invalid QDateTime, not the epoch.
QDateTime timeOf(const pg_result* result, int row, int column)
{
    if (isNull(result, row, column))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(text(result, row, column).toLongLong(), Qt::UTC);
}

// A word not listed here reads as Waiting, without an error.
SittingState::Phase phaseOf(QStringView phase)
{
    if (phase == u"counting")
        return SittingState::Phase::Counting;
    if (phase == u"running")
        return SittingState::Phase::Running;
    if (phase == u"over")
        return SittingState::Phase::Over;
    return SittingState::Phase::Waiting;
}

// The columns stateOf() reads by number, 0 for name to 6 for same_stretch. state() and join() both
// select them, so a column added or moved here has to be changed in stateOf() too.
constexpr const char* stateColumns = "name, room, phase, " KESTRAND_EPOCH_MS(
    "starts_at") ", duration, " KESTRAND_EPOCH_MS("server_now") ", same_stretch";

// clang-format off
constexpr const char* seatsQuery =
    "SELECT s.seat, s.candidate_number, r.name, "
    KESTRAND_EPOCH_MS("s.joined") ", " KESTRAND_EPOCH_MS("s.last_heard") ", " KESTRAND_EPOCH_MS("clock_timestamp()")
    " FROM seats s LEFT JOIN roster r ON r.sitting = s.sitting AND r.number = s.candidate_number"
    " WHERE s.sitting = $1 ORDER BY s.seat";
// news() reads these columns by number. The comparison is strict and the order ascending: after id
// 41 come 42 and later, and the last row's id is the one to ask from next time.
constexpr const char* newsQuery =
    "SELECT id, seat, kind, payload, " KESTRAND_EPOCH_MS("seat_time") ", " KESTRAND_EPOCH_MS("at")
    " FROM sitting_events WHERE sitting = $1 AND id > $2 ORDER BY id";
// clang-format on

}  // namespace

// No connection is made yet: call() opens it when first needed. Members are initialised in the
// order of their declaration, so uri_ has to be declared before connection_ to be copied before
// the move.
PostgresqlSittings::PostgresqlSittings(QString uri) : uri_(uri), connection_(std::move(uri), defaultTimeout) {}

// The one way to the server for the methods below: checks the URI, connects if need be, sends one
// statement and turns what went wrong into a refusal. A statement is sent once only; if its
// connection broke, the call fails and the next one connects again.
PostgresqlConnection::Result PostgresqlSittings::call(const char* query,
                                                      std::initializer_list<std::optional<QByteArray>> values)
{
    // Asked at every call and before connecting, so a URI holding a password is refused before the
    // server is contacted.
    if (const std::optional<RecordProblem> problem = connection_.uriProblem()) {
        fail({.kind = SittingRefusal::Kind::Connection, .connection = *problem});
        return {};
    }
    // Shared by connect and statement: when connecting takes 4 s of the 10, the statement has 6
    // left.
    const QDeadlineTimer deadline(connection_.timeout());
    RecordProblem problem;
    if (!connection_.isOpen() && !connection_.open(problem, deadline)) {
        fail({.kind = SittingRefusal::Kind::Connection, .connection = problem});
        return {};
    }
    // These point into the caller's values, which live until the caller's whole expression ends,
    // and execParams() has its answer, or has given up, by then. No value becomes a null pointer,
    // which is SQL NULL; an empty QByteArray still points at an empty text and is sent as one.
    std::vector<const char*> pointers;
    pointers.reserve(values.size());
    for (const std::optional<QByteArray>& value : values)
        pointers.push_back(value ? value->constData() : nullptr);
    PostgresqlConnection::Result result = connection_.execParams(query, pointers, deadline, problem);
    if (!result) {
        fail({.kind = SittingRefusal::Kind::Connection, .connection = problem});
        return {};
    }
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        return result;
    // An error without a SQLSTATE gives a null pointer, from which QByteArray makes an empty code;
    // that falls through to Failed below.
    const QByteArray state(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE));
    SittingRefusal refusal{.code = state,
                           .server = connection_.server(),
                           .user = QString::fromUtf8(PQuser(connection_.handle())),
                           .detail = PostgresqlConnection::errorOf(result.get())};
    // Sorted by SQLSTATE so that the caller can tell what kind of remedy is wanted: KS001 is
    // Refused, a rule of the sittings' own functions, while 23505, a unique constraint violated,
    // is just Failed.
    if (state == "42883" || state == "42P01")  // undefined_function, undefined_table
        refusal.kind = SittingRefusal::Kind::NeedsUpgrade;
    else if (state == "42501")  // insufficient_privilege
        refusal.kind = SittingRefusal::Kind::NotPermitted;
    else if (state.startsWith("KS"))
        refusal.kind = SittingRefusal::Kind::Refused;
    else
        refusal.kind = SittingRefusal::Kind::Failed;
    fail(std::move(refusal));
    return {};
}

// Keeps the refusal for the caller to read, completed with the URI and, when it names no server
// itself, the one from the connection's problem. A call that succeeds does not clear refusal_, so
// it tells something only after a method has returned none or false.
bool PostgresqlSittings::fail(SittingRefusal refusal)
{
    refusal.connection.path = uri_;
    if (refusal.server.isEmpty())
        refusal.server = refusal.connection.server;
    refusal_ = std::move(refusal);
    return false;
}

// The inner SELECT makes the sitting, and the outer one both returns its id and adds the
// candidates to it. Only the id, column 0, is read. An empty roster is sent as two empty arrays.
std::optional<QUuid> PostgresqlSittings::create(const SittingPlan& plan, const QList<RosterEntry>& roster)
{
    const auto [numbers, names] = columnsOf(roster);
    // One statement, so one transaction: the sitting and its roster, or neither.
    const PostgresqlConnection::Result result =
        call("SELECT id, kestrand_add_candidates(id, $6::text[], $7::text[]) "
             "FROM (SELECT kestrand_create_sitting($1, $2, $3, $4, $5) AS id) AS made",
             {plan.name.toUtf8(), plan.room.toUtf8(), plan.passagePath.toUtf8(), plan.passage.toUtf8(),
              QByteArray(plan.sameStretch ? "t" : "f"), textArray(numbers), textArray(names)});
    if (!result)
        return std::nullopt;
    return QUuid::fromString(text(result.get(), 0, 0));
}

std::optional<int> PostgresqlSittings::addCandidates(const QUuid& sitting, const QList<RosterEntry>& roster)
{
    const auto [numbers, names] = columnsOf(roster);
    const PostgresqlConnection::Result result = call("SELECT kestrand_add_candidates($1, $2::text[], $3::text[])",
                                                     {idText(sitting), textArray(numbers), textArray(names)});
    if (!result)
        return std::nullopt;
    // The number is the server's answer, not the roster's size. A NULL answer gives none, as a
    // failed call does.
    return integer(result.get(), 0, 0);
}

// The delay is sent in milliseconds and divided as numeric, which keeps the fraction: 1500 becomes
// 1.5 seconds, where an integer division would give 1. What returns is the start the server set,
// not one reckoned from the local clock.
std::optional<QDateTime> PostgresqlSittings::start(const QUuid& sitting, std::chrono::milliseconds in)
{
    const PostgresqlConnection::Result result =
        call("SELECT " KESTRAND_EPOCH_MS("kestrand_start_sitting($1, $2::numeric / 1000)"),
             {idText(sitting), QByteArray::number(qint64(in.count()))});
    if (!result)
        return std::nullopt;
    return timeOf(result.get(), 0, 0);
}

// Hands on the integer the server's function answers with; none when the call failed or the answer
// was NULL.
std::optional<int> PostgresqlSittings::grantResit(const QUuid& sitting, const QString& number, const QString& reason)
{
    const PostgresqlConnection::Result result =
        call("SELECT kestrand_grant_resit($1, $2, $3)", {idText(sitting), number.toUtf8(), reason.toUtf8()});
    if (!result)
        return std::nullopt;
    return integer(result.get(), 0, 0);
}

std::optional<QList<SittingReportLine>> PostgresqlSittings::report(const QUuid& sitting)
{
    const PostgresqlConnection::Result result =
        call("SELECT number, name, outcome, attempt, seat, exam_id, hits, speed, passed, seconds, cells "
             "FROM kestrand_sitting_report($1)",
             {idText(sitting)});
    if (!result)
        return std::nullopt;
    // Borrowed from result, which frees the rows when it goes; so result has to stay in scope for
    // the whole loop.
    const pg_result* rows = result.get();
    QList<SittingReportLine> lines;
    lines.reserve(PQntuples(rows));
    for (int row = 0; row < PQntuples(rows); ++row) {
        SittingReportLine line;
        line.number = text(rows, row, 0);
        line.name = text(rows, row, 1);
        // An outcome this program does not know ends the whole report: no list is returned with a
        // candidate left out or given a guessed outcome.
        const std::optional<SittingReportLine::Outcome> outcome = sittingOutcomeOfField(text(rows, row, 2));
        if (!outcome) {
            // The statement itself succeeded, so call() has recorded nothing; without this the
            // caller would find an older refusal, or an empty one.
            fail({.kind = SittingRefusal::Kind::Failed,
                  .server = connection_.server(),
                  .detail = QStringLiteral("an outcome %1 for %2").arg(text(rows, row, 2), line.number)});
            return std::nullopt;
        }
        line.outcome = *outcome;
        // NULL reads as attempt 0. A NULL exam id, two lines on, reads as an empty text and so
        // becomes a null QUuid.
        line.attempt = integer(rows, row, 3).value_or(0);
        line.seat = text(rows, row, 4);
        line.examId = QUuid::fromString(text(rows, row, 5));
        // Hits and speed, like cells below, are passed on as optionals, so that a candidate
        // without a result differs from one who scored 0.
        line.hits = integer(rows, row, 6);
        line.speed = integer(rows, row, 7);
        // A boolean comes as the text t or f. NULL is left out here, for comparing its empty text
        // with t would turn a missing verdict into a fail.
        if (!isNull(rows, row, 8))
            line.passed = text(rows, row, 8) == u"t";
        if (!isNull(rows, row, 9))
            line.seconds = text(rows, row, 9).toDouble();
        line.cells = integer(rows, row, 10);
        lines.append(line);
    }
    return lines;
}

// Lists the sittings newest first. A sitting counts as started once it has a start time, even one
// still to come. An empty list means the server holds none to show; none means the call failed.
std::optional<QList<SittingListing>> PostgresqlSittings::sittings()
{
    const PostgresqlConnection::Result result =
        call("SELECT id, name, room, " KESTRAND_EPOCH_MS(
                 "created") ", starts_at IS NOT NULL FROM sittings ORDER BY created DESC",
             {});
    if (!result)
        return std::nullopt;
    const pg_result* rows = result.get();
    QList<SittingListing> listings;
    for (int row = 0; row < PQntuples(rows); ++row)
        listings.append({.id = QUuid::fromString(text(rows, row, 0)),
                         .name = text(rows, row, 1),
                         .room = text(rows, row, 2),
                         .created = timeOf(rows, row, 3),
                         .started = text(rows, row, 4) == u"t"});
    return listings;
}

// Reads the table itself and not a function, so a sitting the server does not know gives an empty
// list and no refusal.
std::optional<QList<RosterEntry>> PostgresqlSittings::roster(const QUuid& sitting)
{
    const PostgresqlConnection::Result result =
        call("SELECT number, name FROM roster WHERE sitting = $1 ORDER BY number", {idText(sitting)});
    if (!result)
        return std::nullopt;
    const pg_result* rows = result.get();
    QList<RosterEntry> entries;
    for (int row = 0; row < PQntuples(rows); ++row)
        entries.append({.number = text(rows, row, 0), .name = text(rows, row, 1)});
    return entries;
}

// The LEFT JOIN keeps a seat nobody has signed in at, its candidate's number and name empty. The
// server's time comes with each row, so a seat's silence is measured on one clock: last heard at
// 10:00:00 and serverNow 10:00:12 make 12 s, whatever this machine's clock says.
std::optional<QList<SeatState>> PostgresqlSittings::seats(const QUuid& sitting)
{
    const PostgresqlConnection::Result result = call(seatsQuery, {idText(sitting)});
    if (!result)
        return std::nullopt;
    const pg_result* rows = result.get();
    QList<SeatState> seats;
    for (int row = 0; row < PQntuples(rows); ++row)
        seats.append({.seat = text(rows, row, 0),
                      .candidateNumber = text(rows, row, 1),
                      .candidate = text(rows, row, 2),
                      .joined = timeOf(rows, row, 3),
                      .lastHeard = timeOf(rows, row, 4),
                      .serverNow = timeOf(rows, row, 5)});
    return seats;
}

// Gives the events with an id above `after`, oldest first; an empty list when there is nothing
// new. Passing the highest id already handled neither repeats an event nor skips one returned
// later in the list.
std::optional<QList<SittingNews>> PostgresqlSittings::news(const QUuid& sitting, qint64 after)
{
    const PostgresqlConnection::Result result = call(newsQuery, {idText(sitting), QByteArray::number(after)});
    if (!result)
        return std::nullopt;
    const pg_result* rows = result.get();
    QList<SittingNews> news;
    for (int row = 0; row < PQntuples(rows); ++row)
        news.append({.id = text(rows, row, 0).toLongLong(),
                     .seat = text(rows, row, 1),
                     .kind = text(rows, row, 2),
                     .payload = text(rows, row, 3),
                     .seatTime = timeOf(rows, row, 4),
                     .at = timeOf(rows, row, 5)});
    return news;
}

std::optional<SittingState> PostgresqlSittings::stateOf(const pg_result* result, const QUuid& sitting)
{
    // A function answering without a row gets the refusal KS001 here, so that callers handle it
    // like a refusal raised on the server.
    if (PQntuples(result) != 1) {
        fail({.kind = SittingRefusal::Kind::Refused,
              .code = "KS001",
              .server = connection_.server(),
              .detail = QStringLiteral("no sitting %1").arg(sitting.toString(QUuid::WithoutBraces))});
        return std::nullopt;
    }
    SittingState state;
    state.name = text(result, 0, 0);
    state.room = text(result, 0, 1);
    state.phase = phaseOf(text(result, 0, 2));
    state.startsAt = timeOf(result, 0, 3);
    // Only a NULL duration becomes 120; a 0 from the server stays 0.
    state.duration = integer(result, 0, 4).value_or(120);
    // The server's time in the same answer as the start, so that the time left can be taken
    // without the local clock: startsAt 09:00:30 and serverNow 09:00:00 leave 30 s.
    state.serverNow = timeOf(result, 0, 5);
    state.sameStretch = text(result, 0, 6) == u"t";
    return state;
}

std::optional<SittingState> PostgresqlSittings::state(const QUuid& sitting)
{
    // Built once, at the first call, and kept, as its text never changes; the sitting goes in as
    // $1.
    static const QByteArray query = QByteArray("SELECT ") + stateColumns + " FROM kestrand_sitting_state($1)";
    const PostgresqlConnection::Result result = call(query.constData(), {idText(sitting)});
    // When there is no result, call() has recorded the refusal already.
    return result ? stateOf(result.get(), sitting) : std::nullopt;
}

std::optional<QUuid> PostgresqlSittings::openSitting(const QString& room)
{
    const PostgresqlConnection::Result result = call("SELECT kestrand_open_sitting($1)", {room.toUtf8()});
    if (!result)
        return std::nullopt;
    // The server's NULL, no sitting to name for the room, becomes a null QUuid; none is kept for a
    // call that failed.
    return isNull(result.get(), 0, 0) ? QUuid() : QUuid::fromString(text(result.get(), 0, 0));
}

// Selects the same columns as state(), so a seat that joins has the sitting's state from the one
// call.
std::optional<SittingState> PostgresqlSittings::join(const QUuid& sitting, const QString& seat)
{
    static const QByteArray query = QByteArray("SELECT ") + stateColumns + " FROM kestrand_join_sitting($1, $2)";
    const PostgresqlConnection::Result result = call(query.constData(), {idText(sitting), seat.toUtf8()});
    return result ? stateOf(result.get(), sitting) : std::nullopt;
}

std::optional<QString> PostgresqlSittings::signIn(const QUuid& sitting, const QString& seat, const QString& number)
{
    const PostgresqlConnection::Result result =
        call("SELECT kestrand_sign_in($1, $2, $3)", {idText(sitting), seat.toUtf8(), number.toUtf8()});
    if (!result)
        return std::nullopt;
    // The function's answer as text, with NULL read as empty; a sign-in the server raises an error
    // for comes back as none, with the reason in refusal_.
    return text(result.get(), 0, 0);
}

std::optional<SittingExam> PostgresqlSittings::startExam(const QUuid& sitting, const QString& seat)
{
    const PostgresqlConnection::Result result =
        call("SELECT exam_id, attempt, passage_offset, expected, " KESTRAND_EPOCH_MS(
                 "started") ", candidate, candidate_number FROM kestrand_start_exam($1, $2)",
             {idText(sitting), seat.toUtf8()});
    if (!result)
        return std::nullopt;
    const pg_result* row = result.get();
    // The designated fields follow the order of the SELECT. A NULL attempt counts as the first, a
    // NULL offset as the passage's beginning.
    return SittingExam{.examId = QUuid::fromString(text(row, 0, 0)),
                       .attempt = integer(row, 0, 1).value_or(1),
                       .offset = integer(row, 0, 2).value_or(0),
                       .expected = text(row, 0, 3),
                       .started = timeOf(row, 0, 4),
                       .candidate = text(row, 0, 5),
                       .candidateNumber = text(row, 0, 6)};
}

bool PostgresqlSittings::send(const QUuid& sitting, const QString& seat, const SittingEvent& event)
{
    // Sent in UTC with milliseconds and a closing Z, so the session's time zone cannot shift it:
    // 08:30:00.250 at +01:00 goes out as 07:30:00.250Z.
    const QByteArray seatTime =
        event.seatTime.isValid() ? event.seatTime.toUTC().toString(Qt::ISODateWithMs).toUtf8() : QByteArray();
    // True means the server answered without an error; what the function returned is not looked
    // at. A seat time that is not valid goes as NULL, since the empty seatTime alone would be sent
    // as an empty text.
    return bool(
        call("SELECT kestrand_seat_event($1, $2, $3, $4, $5, $6)",
             {idText(sitting), seat.toUtf8(), idText(event.id), sittingEventKindField(event.kind),
              event.payload.toUtf8(), event.seatTime.isValid() ? std::optional<QByteArray>(seatTime) : std::nullopt}));
}

std::optional<SittingServer::Submitted> PostgresqlSittings::submit(const ExamRecord& record)
{
    // Takes the same texts a record's row is made of, so that a result reads the same whichever
    // way it reaches the server.
    const QStringList fields = recordFields(record);
    // Finds a field by its column, not its position, so the order of the values is that of the
    // function's parameters alone.
    const auto at = [&fields](RecordColumn column) { return field(fields, column).toUtf8(); };
    // The verdict's text becomes a boolean; a record without a verdict sends NULL, neither passed
    // nor failed.
    const std::optional<bool> passed = passedOfField(field(fields, RecordColumn::Verdict));
    const PostgresqlConnection::Result result =
        call("SELECT kestrand_submit_result($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
             {at(RecordColumn::ExamId), at(RecordColumn::Ended), at(RecordColumn::Answers), at(RecordColumn::Hits),
              at(RecordColumn::Speed), passed ? std::optional<QByteArray>(*passed ? "t" : "f") : std::nullopt,
              at(RecordColumn::Seconds), at(RecordColumn::Status), at(RecordColumn::Version), at(RecordColumn::Notes)});
    if (!result)
        return std::nullopt;
    // NULL is the server's yes; a text says why it did not take the result. That differs from none
    // above, where the call failed and refusal_ holds the reason.
    if (isNull(result.get(), 0, 0))
        return Submitted{.taken = true};
    return Submitted{.taken = false, .refusal = text(result.get(), 0, 0)};
}

}  // namespace records
