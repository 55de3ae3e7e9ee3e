// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/postgresql_sink.h"

#include "records/exam_record.h"

#include <libpq-fe.h>

#include <array>

namespace records {

namespace {

constexpr const char* statementName = "kestrand_insert_record";

// The columns in the order of recordFields(), whose texts the server reads
// into their types. No conflict target: naming (exam_id) would need SELECT on
// it, which the writer role does not have; the primary key is the table's one
// unique constraint, so a record sent again is all that can conflict.
constexpr const char* insertStatement =
    "INSERT INTO exam_results (ended, candidate, passage_path, passage_offset, expected, answers, hits, speed, "
    "passed, started, seconds, status, seat, version, notes, exam_id) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16) "
    "ON CONFLICT DO NOTHING";

}  // namespace

PostgresqlSink::PostgresqlSink(QString uri) : uri_(uri), connection_(std::move(uri)) { problem_.path = uri_; }

bool PostgresqlSink::check()
{
    if (const std::optional<RecordProblem> problem = connection_.uriProblem())
        return fail(*problem);
    return connect() && prepare();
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
    if (!connection_.isOpen() && !(connect() && prepare()))
        return false;
    std::array<QByteArray, 16> texts;
    std::array<const char*, 16> values;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        texts[k] = fields[k].toUtf8();
        values[k] = texts[k].constData();
    }
    // The verdict as the column's boolean; none for an abandoned exam.
    constexpr int verdict = 8;
    values[verdict] = fields[verdict] == u"合格" ? "t" : fields[verdict] == u"不合格" ? "f" : nullptr;
    PGresult* result =
        PQexecPrepared(connection_.handle(), statementName, int(values.size()), values.data(), nullptr, nullptr, 0);
    bool inserted = PQresultStatus(result) == PGRES_COMMAND_OK;
    // A connection the server or the network broke since the last record
    // shows only now: once more on a new one, which cannot keep the record
    // twice.
    if (!inserted && PQstatus(connection_.handle()) == CONNECTION_BAD) {
        PQclear(result);
        if (!(connect() && prepare()))
            return false;
        result = PQexecPrepared(connection_.handle(), statementName, int(values.size()), values.data(), nullptr, nullptr, 0);
        inserted = PQresultStatus(result) == PGRES_COMMAND_OK;
    }
    const QString detail = inserted ? QString() : connection_.lastError();
    PQclear(result);
    if (!inserted)
        return fail({.kind = RecordProblem::Kind::InsertFailed, .server = connection_.server(), .detail = detail});
    return true;
}

bool PostgresqlSink::connect()
{
    RecordProblem problem;
    return connection_.open(problem) || fail(problem);
}

bool PostgresqlSink::prepare()
{
    PGresult* result = PQprepare(connection_.handle(), statementName, insertStatement, 16, nullptr);
    const bool prepared = PQresultStatus(result) == PGRES_COMMAND_OK;
    const QByteArray state = prepared ? QByteArray() : QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    const QString detail =
        prepared ? QString() : QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    PQclear(result);
    if (prepared)
        return protectedTable();
    RecordProblem problem{.server = connection_.server(), .detail = detail};
    if (state == "42P01")  // undefined_table
        problem.kind = RecordProblem::Kind::NoTable;
    else if (state == "42703")  // undefined_column
        problem.kind = RecordProblem::Kind::MissingColumn;
    else
        problem.kind = RecordProblem::Kind::InsertFailed;
    return fail(problem);
}

bool PostgresqlSink::protectedTable()
{
    // A login that may change or remove rows would let a candidate's machine
    // rewrite everyone's results: the table is set up wrong.
    PGresult* result = PQexec(connection_.handle(), "SELECT has_table_privilege('exam_results', 'UPDATE') "
                                           "OR has_table_privilege('exam_results', 'DELETE') "
                                           "OR has_table_privilege('exam_results', 'TRUNCATE')");
    const bool answered = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
    const bool open = answered && qstrcmp(PQgetvalue(result, 0, 0), "t") == 0;
    const QString detail = answered ? QString() : connection_.lastError();
    PQclear(result);
    if (!answered)
        return fail({.kind = RecordProblem::Kind::InsertFailed, .server = connection_.server(), .detail = detail});
    if (open)
        return fail({.kind = RecordProblem::Kind::Unprotected,
                     .server = connection_.server(),
                     .user = QString::fromUtf8(PQuser(connection_.handle()))});
    return true;
}

bool PostgresqlSink::fail(RecordProblem problem)
{
    problem.path = uri_;
    problem_ = std::move(problem);
    return false;
}

}  // namespace records
