// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/record_problem.h"

#include <QString>

#include <optional>

struct pg_conn;

namespace records {

// A libpq connection to the server a PostgreSQL URI names: what the sink
// inserts through and the summary reads through, made and judged one way.
//
// libpq itself rather than Qt SQL: its connection may be made on one thread
// (the check at start-up) and used on another (the recorder's) as long as one
// at a time uses it, and PQconninfoParse reads the URI exactly as the
// connection will, which is how a password in it is found and refused.
class PostgresqlConnection {
public:
    // `uri` is a libpq connection URI, postgresql://... or postgres://...
    explicit PostgresqlConnection(QString uri);
    ~PostgresqlConnection();
    PostgresqlConnection(const PostgresqlConnection&) = delete;
    PostgresqlConnection& operator=(const PostgresqlConnection&) = delete;

    // Whether a results source names a server rather than a file.
    static bool isUri(const QString& text);
    // A results source as a report may show it: a URI with any password in
    // it (user:password@, password= in the query) replaced by ***, as libpq
    // would find it; a file's path as it is.
    static QString withoutPassword(const QString& source);

    // What is wrong with the URI itself: libpq cannot read it, or it holds a
    // password, which belongs in a passfile. Nothing when it is sound.
    std::optional<RecordProblem> uriProblem() const;

    // Connects, a connection made before closed first; false and `problem`
    // (path left to the caller) when the server cannot be reached or refuses
    // the login.
    bool open(RecordProblem& problem);
    // Whether the connection is open and was not broken since.
    bool isOpen() const;
    pg_conn* handle() const { return connection_; }

    // host:port/database, as a report names the server.
    QString server() const;
    // The first line of the connection's last error message.
    QString lastError() const;
    // The first line of one of libpq's messages, without its line end.
    static QString firstLine(const char* message);

private:
    QString uri_;
    pg_conn* connection_ = nullptr;
};

}  // namespace records
