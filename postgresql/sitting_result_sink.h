// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "postgresql/postgresql_connection.h"
#include "records/record_sink.h"

namespace records {

// A seat's results in a sitting, each handed to the server's
// kestrand_submit_result(), which takes it only for an exam it started,
// once, in its time and scored as it scores it; the row it writes takes the
// stretch, the start and the candidate from the exam it dealt. A result the
// server refuses fails with InsertFailed, its reason as detail ("late",
// "score", ...), and stays in the spool.
class SittingResultSink : public RecordSink {
public:
    explicit SittingResultSink(QString uri);

    bool append(const ExamRecord& record) override;
    bool appendOnce(const QByteArray& row, const QString& examId) override;
    std::optional<RecordProblem> takeChange() override { return std::nullopt; }
    const RecordProblem& problem() const override { return problem_; }
    QString where() const override { return uri_; }
    void giveUp() override { connection_.cancel(); }

private:
    bool submit(const QStringList& fields);

    QString uri_;
    PostgresqlConnection connection_;
    RecordProblem problem_;
};

}  // namespace records
