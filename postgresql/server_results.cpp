// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/server_results.h"

#include "postgresql/postgresql_connection.h"

#include <QDeadlineTimer>

#include <libpq-fe.h>

namespace records {

namespace {

// The records' fields in recordFields()' order and texts: times with their
// offset written out, the verdict in words.
constexpr const char* selectStatement =
    "SELECT to_char(ended AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"+00:00\"'), candidate, passage_path, "
    "passage_offset::text, %1, hits::text, speed::text, "
    "CASE WHEN passed THEN '合格' WHEN NOT passed THEN '不合格' ELSE '' END, "
    "to_char(started AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"+00:00\"'), seconds::text, status, seat, "
    "version, notes, exam_id::text "
    "FROM exam_results ORDER BY started, exam_id";

}  // namespace

bool readServerResults(const QString& uri, ResultsReading& reading, RecordProblem& problem,
                       std::chrono::milliseconds timeout)
{
    PostgresqlConnection connection(uri, timeout);
    if (std::optional<RecordProblem> wrong = connection.uriProblem()) {
        problem = *wrong;
        problem.path = uri;
        return false;
    }
    const QDeadlineTimer deadline(timeout);
    if (!connection.open(problem, deadline)) {
        problem.path = uri;
        return false;
    }
    // Without their boards, a summary's rows stay small on the wire as in
    // memory; the fields keep their places all the same.
    const QString columns =
        reading.board() == Board::Kept ? QStringLiteral("expected, answers") : QStringLiteral("repeat(' ', 150), ''");
    const QByteArray statement = QString::fromUtf8(selectStatement).arg(columns).toUtf8();
    const PostgresqlConnection::Result answer = connection.exec(statement.constData(), deadline, problem);
    if (!answer) {
        problem.path = uri;
        return false;
    }
    PGresult* result = answer.get();
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const QByteArray state(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        // undefined_table, insufficient_privilege
        problem = {.kind = state == "42P01"   ? RecordProblem::Kind::NoTable
                           : state == "42501" ? RecordProblem::Kind::NotReader
                                              : RecordProblem::Kind::SelectFailed,
                   .path = uri,
                   .server = connection.server(),
                   .user = QString::fromUtf8(PQuser(connection.handle())),
                   .detail = PostgresqlConnection::errorOf(result)};
        return false;
    }
    const int rows = PQntuples(result);
    reading.reserve(rows);
    QStringList fields;
    for (int row = 0; row < rows; ++row) {
        fields.clear();
        for (int column = 0; column < PQnfields(result); ++column)
            fields.append(QString::fromUtf8(PQgetvalue(result, row, column)));
        reading.take(fields);
    }
    return true;
}

}  // namespace records
