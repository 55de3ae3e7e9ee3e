// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/postgresql_sink.h"

#include "records/exam_record.h"
#include "records/record_column.h"

#include <QByteArrayList>

#include <libpq-fe.h>

#include <array>

namespace records {

namespace {

constexpr const char* statementName = "kestrand_insert_record";

// The columns in the order of recordFields(), whose texts the server reads
// into their types. No conflict target: naming (exam_id) would need SELECT on
// it, which the writer role does not have; the primary key is the table's one
// unique constraint, so a record sent again is all that can conflict.
QByteArray insertStatement()
{
    QByteArrayList columns;
    QByteArrayList values;
    for (int k = 0; k < recordColumnCount; ++k) {
        columns.append(tableColumnName(RecordColumn(k)));
        values.append('$' + QByteArray::number(k + 1));
    }
    return "INSERT INTO exam_results (" + columns.join(", ") + ") VALUES (" + values.join(", ")
           + ") ON CONFLICT DO NOTHING";
}

// The login's rights on the table, as one row: the columns it may not
// insert into (NULL when none), whether it may also change or remove rows,
// and whether the server holds sittings (its function to start an exam,
// which anyone may look up). has_column_privilege() holds for a column when
// the table's INSERT is granted too.
QByteArray rightsQuery()
{
    QByteArrayList columns;
    for (int k = 0; k < recordColumnCount; ++k)
        columns.append("('" + tableColumnName(RecordColumn(k)) + "', " + QByteArray::number(k) + ")");
    return "SELECT (SELECT string_agg(c, ', ' ORDER BY k) FROM (VALUES " + columns.join(", ")
           + ") AS t(c, k) WHERE NOT has_column_privilege('exam_results', c, 'INSERT')), "
             "has_table_privilege('exam_results', 'UPDATE') OR has_table_privilege('exam_results', 'DELETE') "
             "OR has_table_privilege('exam_results', 'TRUNCATE'), "
             "to_regprocedure('kestrand_start_exam(uuid, text)') IS NOT NULL";
}

// A record is to be committed within this of its append's start, or kept in
// the spool: well within an exam, long past any insert a server that
// answers takes.
constexpr auto defaultTimeout = std::chrono::seconds(10);

}  // namespace

PostgresqlSink::PostgresqlSink(QString uri) : uri_(uri), connection_(std::move(uri), defaultTimeout)
{
    problem_.path = uri_;
}

bool PostgresqlSink::check()
{
    if (const std::optional<RecordProblem> problem = connection_.uriProblem())
        return fail(*problem);
    const QDeadlineTimer deadline(connection_.timeout());
    return connect(deadline) && prepare(deadline);
}

bool PostgresqlSink::append(const ExamRecord& record) { return insert(recordFields(record)); }

bool PostgresqlSink::appendOnce(const QByteArray& row, const QString&)
{
    const std::optional<QStringList> fields = csvRowFields(row);
    if (!fields)
        return fail({.kind = RecordProblem::Kind::KeptUnreadable});
    return insert(*fields);
}

bool PostgresqlSink::insert(const QStringList& fields)
{
    const QDeadlineTimer deadline(connection_.timeout());
    if (!connection_.isOpen() && !(connect(deadline) && prepare(deadline)))
        return false;
    std::array<QByteArray, recordColumnCount> texts;
    std::array<const char*, recordColumnCount> values;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        texts[k] = fields[k].toUtf8();
        values[k] = texts[k].constData();
    }
    // The verdict as the column's boolean; none for an abandoned exam.
    const std::optional<bool> passed = passedOfField(field(fields, RecordColumn::Verdict));
    field(values, RecordColumn::Verdict) = passed ? (*passed ? "t" : "f") : nullptr;
    RecordProblem unanswered;
    PostgresqlConnection::Result result = connection_.execPrepared(statementName, values, deadline, unanswered);
    if (!result)
        return fail(unanswered);
    bool inserted = PQresultStatus(result.get()) == PGRES_COMMAND_OK;
    // A connection the server or the network broke since the last record
    // shows only now: once more on a new one, which cannot keep the record
    // twice.
    if (!inserted && !connection_.isOpen()) {
        if (!(connect(deadline) && prepare(deadline)))
            return false;
        result = connection_.execPrepared(statementName, values, deadline, unanswered);
        if (!result)
            return fail(unanswered);
        inserted = PQresultStatus(result.get()) == PGRES_COMMAND_OK;
    }
    if (!inserted)
        return fail({.kind = RecordProblem::Kind::InsertFailed,
                     .server = connection_.server(),
                     .detail = PostgresqlConnection::errorOf(result.get())});
    return true;
}

bool PostgresqlSink::connect(const QDeadlineTimer& deadline)
{
    RecordProblem problem;
    return connection_.open(problem, deadline) || fail(problem);
}

bool PostgresqlSink::prepare(const QDeadlineTimer& deadline)
{
    RecordProblem problem;
    static const QByteArray insert = insertStatement();
    const PostgresqlConnection::Result result =
        connection_.prepare(statementName, insert.constData(), recordColumnCount, deadline, problem);
    if (!result)
        return fail(problem);
    if (PQresultStatus(result.get()) == PGRES_COMMAND_OK)
        return rightsOnTable(deadline);
    const QByteArray state(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE));
    problem = {.server = connection_.server(), .detail = PostgresqlConnection::errorOf(result.get())};
    if (state == "42P01")  // undefined_table
        problem.kind = RecordProblem::Kind::NoTable;
    else if (state == "42703")  // undefined_column
        problem.kind = RecordProblem::Kind::MissingColumn;
    else
        problem.kind = RecordProblem::Kind::InsertFailed;
    return fail(problem);
}

bool PostgresqlSink::rightsOnTable(const QDeadlineTimer& deadline)
{
    // The server's catalogue, not an insert rolled back: it writes nothing
    // (no transaction id, no dead row in the centre's table, no trigger or
    // audit fired) and names each column lacking the right. The insert calls
    // no function, so no EXECUTE right is wanted. What the catalogue cannot
    // tell (a CHECK a record fails, a row security policy) the first insert
    // finds, the record kept in the spool and said at every start.
    static const QByteArray query = rightsQuery();
    RecordProblem problem;
    const PostgresqlConnection::Result result = connection_.exec(query.constData(), deadline, problem);
    if (!result)
        return fail(problem);
    const bool answered = PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) == 1;
    if (!answered)
        return fail({.kind = RecordProblem::Kind::InsertFailed,
                     .server = connection_.server(),
                     .detail = PostgresqlConnection::errorOf(result.get())});
    const QString user = QString::fromUtf8(PQuser(connection_.handle()));
    // A login that may not insert every column loses every exam's record.
    // The columns are named when it may insert some: none, it is no writer.
    if (PQgetisnull(result.get(), 0, 0) == 0) {
        const QString columns = QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
        return fail({.kind = RecordProblem::Kind::NotWriter,
                     .server = connection_.server(),
                     .user = user,
                     .detail = columns.count(u',') + 1 == recordColumnCount ? QString() : columns});
    }
    // A login that may change or remove rows would let a candidate's machine
    // rewrite everyone's results: the table is set up wrong.
    if (qstrcmp(PQgetvalue(result.get(), 0, 1), "t") == 0)
        return fail({.kind = RecordProblem::Kind::Unprotected, .server = connection_.server(), .user = user});
    lacksSittings_ = qstrcmp(PQgetvalue(result.get(), 0, 2), "t") != 0;
    return true;
}

bool PostgresqlSink::fail(RecordProblem problem)
{
    problem.path = uri_;
    problem_ = std::move(problem);
    return false;
}

}  // namespace records
