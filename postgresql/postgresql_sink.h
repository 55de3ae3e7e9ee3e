// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "postgresql/postgresql_connection.h"
#include "records/record_problem.h"
#include "records/record_sink.h"

#include <QDeadlineTimer>
#include <QString>

#include <chrono>

namespace records {

// A PostgreSQL server's table exam_results (docs/postgresql/setup.sql), which
// a whole exam centre's machines insert their records into, each one row.
// The connection is made by check(), at start-up, and used by the recorder's
// thread from then on. Every call ends within its time-out, connect
// included: a server that does not answer in time fails the call, and its
// connection is dropped so that the next call starts on a new one.
class PostgresqlSink : public RecordSink {
public:
    // `uri` is a libpq connection URI, postgresql://... or postgres://...
    explicit PostgresqlSink(QString uri);
    // At start-up, before any exam: whether records can be inserted. Refuses
    // a URI libpq cannot read or that holds a password, a host that does not
    // resolve or answer, a login the server refuses, and a database without
    // the table or with a table lacking a column the records fill, a login
    // that may not insert into every column the records fill (a reader's),
    // and a login that may also change or remove the table's rows.
    bool check();

    // Inserts one row in a transaction of its own; a record whose exam id the
    // table holds already is kept once. A broken connection is made again
    // first. False with NoAnswer when the row is not committed within the
    // time-out (or Unreachable with `waited`, when it was the connection
    // that was not made): a row the server commits later all the same is
    // kept once when the spool sends it again.
    bool append(const ExamRecord& record) override;
    // A row the spool kept, read back into its fields and inserted as
    // append() inserts a record: a row the table holds already is kept once.
    bool appendOnce(const QByteArray& row, const QString& examId) override;
    // A table cannot be removed or replaced behind the program's back as a
    // file can: there is never a change to report.
    std::optional<RecordProblem> takeChange() override { return std::nullopt; }

    const RecordProblem& problem() const override { return problem_; }
    QString where() const override { return uri_; }
    void giveUp() override { connection_.cancel(); }
    bool lacksSittings() const override { return lacksSittings_; }

    // How long one call (check(), append(), appendOnce()) may wait for the
    // server, from its start, the connect included; ten seconds unless a
    // test shortens it. The server's statement_timeout and lock_timeout
    // follow it from the next connection on.
    void setTimeout(std::chrono::milliseconds timeout) { connection_.setTimeout(timeout); }

private:
    // One row of recordFields()' texts, the verdict's ("合格", "不合格" or
    // none) as the column's boolean.
    bool insert(const QStringList& fields);
    bool connect(const QDeadlineTimer& deadline);
    bool prepare(const QDeadlineTimer& deadline);
    bool rightsOnTable(const QDeadlineTimer& deadline);
    bool fail(RecordProblem problem);

    QString uri_;
    PostgresqlConnection connection_;
    RecordProblem problem_;
    bool lacksSittings_ = false;
};

}  // namespace records
