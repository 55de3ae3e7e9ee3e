// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/server_results.h"

#include "postgresql/postgresql_connection.h"
#include "records/exam_record.h"
#include "records/record_column.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <libpq-fe.h>

namespace records {

namespace {

// The records' fields in recordFields()' order and texts: times with their
// offset written out, the verdict in words.
// What the server is asked for a column: its field's text as recordFields()
// writes it (times with their offset written out, the verdict in words). With
// BoardReading::Skipped the board's two fields keep their places, filled so
// that a summary's rows stay small on the wire as in memory.
QString selected(RecordColumn column, BoardReading board)
{
    const QString name = QString::fromLatin1(tableColumnName(column));
    switch (column) {
    case RecordColumn::Ended:
    case RecordColumn::Started:
        return QStringLiteral("to_char(%1 AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"+00:00\"')").arg(name);
    case RecordColumn::Offset:
    case RecordColumn::Hits:
    case RecordColumn::Speed:
    case RecordColumn::Seconds:
    case RecordColumn::ExamId:
        return name + QStringLiteral("::text");
    case RecordColumn::Verdict:
        return QStringLiteral("CASE WHEN %1 THEN '%2' WHEN NOT %1 THEN '%3' ELSE '' END")
            .arg(name, verdictField(true), verdictField(false));
    case RecordColumn::Expected:
        return board == BoardReading::Read ? name : QStringLiteral("repeat(' ', 150)");
    case RecordColumn::Answers:
        return board == BoardReading::Read ? name : QStringLiteral("''");
    default:
        return name;
    }
}

// The rows of the exams `only` names, by the table's key, so that the
// server sends those and no other (a slip's one row, not a year's); none:
// every row.
QString whereClause(const std::optional<QSet<QUuid>>& only)
{
    if (!only)
        return QString();
    // A QUuid's text is hexadecimal digits and hyphens: nothing in it can
    // end the literal.
    QStringList ids;
    ids.reserve(only->size());
    for (const QUuid& id : *only)
        ids.append(id.toString(QUuid::WithoutBraces));
    return QStringLiteral(" WHERE %1 = ANY ('{%2}'::uuid[])")
        .arg(QString::fromLatin1(tableColumnName(RecordColumn::ExamId)), ids.join(u','));
}

// The records' fields in recordFields()' order and texts.
QByteArray selectStatement(BoardReading board, const std::optional<QSet<QUuid>>& only)
{
    QStringList columns;
    for (int k = 0; k < recordColumnCount; ++k)
        columns.append(selected(RecordColumn(k), board));
    return QStringLiteral("SELECT %1 FROM exam_results%2 ORDER BY %3, %4")
        .arg(columns.join(u", "), whereClause(only), QString::fromLatin1(tableColumnName(RecordColumn::Started)),
             QString::fromLatin1(tableColumnName(RecordColumn::ExamId)))
        .toUtf8();
}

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
    const QByteArray statement = selectStatement(reading.board(), reading.only());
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
