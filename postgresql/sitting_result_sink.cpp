// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/sitting_result_sink.h"

#include "records/exam_record.h"
#include "records/record_column.h"

#include <libpq-fe.h>

#include <array>

using namespace std::chrono_literals;

namespace records {

// Hands exam results to the server function and keeps the reason when one is not taken. A fresh
// record and a kept CSV row are both reduced to the same list of field texts, which submit() sends
// over a connection it opens on demand. After a false return, problem_ holds the cause.
SittingResultSink::SittingResultSink(QString uri) : uri_(uri), connection_(std::move(uri), 10s) {}

bool SittingResultSink::append(const ExamRecord& record) { return submit(recordFields(record)); }

bool SittingResultSink::appendOnce(const QByteArray& row, const QString&)
{
    // A row that cannot be parsed fails here, before the server is contacted.
    const std::optional<QStringList> fields = csvRowFields(row);
    if (!fields) {
        problem_ = {.kind = RecordProblem::Kind::KeptUnreadable, .path = uri_};
        return false;
    }
    return submit(*fields);
}

bool SittingResultSink::submit(const QStringList& fields)
{
    // The order is that of the placeholders $1 to $10, so a change here must be matched in the
    // statement and in the verdict's index below.
    const RecordColumn columns[] = {RecordColumn::ExamId,  RecordColumn::Ended,  RecordColumn::Answers,
                                    RecordColumn::Hits,    RecordColumn::Speed,  RecordColumn::Verdict,
                                    RecordColumn::Seconds, RecordColumn::Status, RecordColumn::Version,
                                    RecordColumn::Notes};
    std::array<QByteArray, std::size(columns)> texts;
    std::array<const char*, std::size(columns)> values{};
    for (std::size_t k = 0; k < std::size(columns); ++k) {
        // The texts own the bytes that the values point to, so they must last through both
        // attempts.
        texts[k] = field(fields, columns[k]).toUtf8();
        values[k] = texts[k].constData();
    }
    // The verdict as the column's boolean; none for an exam not completed.
    const std::optional<bool> passed = passedOfField(field(fields, RecordColumn::Verdict));
    // Index 5 is Verdict in the list above. Its text is replaced by t or f, or by a null pointer,
    // which libpq sends as SQL NULL.
    values[5] = passed ? (*passed ? "t" : "f") : nullptr;
    const QDeadlineTimer deadline(connection_.timeout());
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connection_.isOpen() && !connection_.open(problem_, deadline)) {
            problem_.path = uri_;
            return false;
        }
        const PostgresqlConnection::Result result = connection_.execParams(
            "SELECT kestrand_submit_result($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)", values, deadline, problem_);
        if (!result) {
            problem_.path = uri_;
            return false;
        }
        // One row is expected: NULL means the result was taken, any text is the reason it was
        // refused.
        if (PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) == 1) {
            if (PQgetisnull(result.get(), 0, 0))
                return true;
            problem_ = {.kind = RecordProblem::Kind::InsertFailed,
                        .path = uri_,
                        .server = connection_.server(),
                        .detail = QString::fromUtf8(PQgetvalue(result.get(), 0, 0))};
            return false;
        }
        // With the connection still open the error is the server's own answer, so it is reported
        // at once; a closed one leads to the second attempt.
        if (connection_.isOpen()) {
            problem_ = {.kind = RecordProblem::Kind::InsertFailed,
                        .path = uri_,
                        .server = connection_.server(),
                        .detail = PostgresqlConnection::errorOf(result.get())};
            return false;
        }
    }
    // Reached only when the connection was lost in both attempts.
    problem_ = {.kind = RecordProblem::Kind::Unreachable, .path = uri_, .server = connection_.server()};
    return false;
}

}  // namespace records
