// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/cancellation.h"
#include "records/record_problem.h"

#include <QDeadlineTimer>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <span>

struct pg_conn;
struct pg_result;

namespace records {

// A libpq connection to the server a PostgreSQL URI names: what the sink
// inserts through and the summary reads through, made and judged one way.
//
// libpq itself rather than Qt SQL: its connection may be made on one thread
// (the check at start-up) and used on another (the recorder's) as long as one
// at a time uses it, and PQconninfoParse reads the URI exactly as the
// connection will, which is how a password in it is found and refused.
//
// No call waits past the deadline it is given: the connection is made and
// every statement sent and answered through libpq's asynchronous calls, with
// poll(2) on the socket and on a Cancellation, for a server that has stopped
// is still answered by its kernel, so no TCP time-out would ever end the wait.
// The server is asked to give up by the same time-out (statement_timeout,
// lock_timeout), and TCP keepalives find a network gone while idle.
class PostgresqlConnection {
public:
    struct ResultFree {
        void operator()(pg_result* result) const;
    };
    // The server's answer to one statement, freed with it.
    using Result = std::unique_ptr<pg_result, ResultFree>;

    // `uri` is a libpq connection URI, postgresql://... or postgres://...;
    // `timeout` what the server is asked to bound each statement by, and
    // the waits said to have lasted it when they end by their deadline.
    PostgresqlConnection(QString uri, std::chrono::milliseconds timeout);
    ~PostgresqlConnection();
    PostgresqlConnection(const PostgresqlConnection&) = delete;
    PostgresqlConnection& operator=(const PostgresqlConnection&) = delete;

    // What is wrong with the URI itself: libpq cannot read it, or it holds a
    // password, which belongs in a passfile. Nothing when it is sound.
    std::optional<RecordProblem> uriProblem() const;

    // From the next open() on.
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }

    // Connects, a connection made before closed first, by `deadline` and by
    // the connection's connect_timeout; false and `problem` (path left to
    // the caller) when the server cannot be reached, does not answer in time
    // (Unreachable, with `waited`) or refuses the login, or when waiting was
    // cancelled (GivenUp).
    bool open(RecordProblem& problem, const QDeadlineTimer& deadline);
    // Whether the connection is open and was not broken since.
    bool isOpen() const;
    void close();
    pg_conn* handle() const { return connection_; }

    // One statement sent and its answer awaited: a query, one prepared as
    // `name` with `parameters` parameters, that prepared statement run with
    // `values` (text; a null pointer for NULL), or a query with its values. The server's answer,
    // which may be an error (a connection broken meanwhile leaves isOpen()
    // false); none when none came by `deadline` (NoAnswer) or the wait was
    // cancelled (GivenUp), `problem` saying so, and the connection closed,
    // so that the next open() starts afresh.
    Result exec(const char* query, const QDeadlineTimer& deadline, RecordProblem& problem);
    Result prepare(const char* name, const char* query, int parameters, const QDeadlineTimer& deadline,
                   RecordProblem& problem);
    Result execPrepared(const char* name, std::span<const char* const> values, const QDeadlineTimer& deadline,
                        RecordProblem& problem);
    // One statement with its parameters $1... given as `values`, unprepared.
    Result execParams(const char* query, std::span<const char* const> values, const QDeadlineTimer& deadline,
                      RecordProblem& problem);

    // From any thread: the wait under way, and every later open() and
    // statement, end at once with GivenUp; for good.
    void cancel() { cancellation_.cancel(); }

    // host:port/database, as a report names the server: the one last
    // connected to (or tried) once the connection is closed.
    QString server() const;
    // The first line of the connection's last error message.
    QString lastError() const;
    // The server's own words for an error it answered with (its primary
    // message), or libpq's first line when the server said none.
    static QString errorOf(const pg_result* result);
    // The first line of one of libpq's messages, without its line end.
    static QString firstLine(const char* message);

private:
    bool mayWait(RecordProblem& problem);
    bool waitFor(short events, const QDeadlineTimer& deadline, RecordProblem& problem);
    // The statement just sent (when `sent`) flushed to the server, and its
    // last result awaited by the deadline.
    Result awaitResult(bool sent, const QDeadlineTimer& deadline, RecordProblem& problem);
    Result failed();
    void classifyRefusal(RecordProblem& problem);

    QString uri_;
    std::chrono::milliseconds timeout_;
    pg_conn* connection_ = nullptr;
    QString closedServer_;
    Cancellation cancellation_;
};

}  // namespace records
