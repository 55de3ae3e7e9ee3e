// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/record_sink.h"

#include <QUuid>

#include <memory>

namespace records {

class SittingServer;

// A seat's results in a sitting, each handed to its server, which takes it
// only for an exam it started, once, in its time and scored as it scores
// it. A result the server refuses fails with ResultRefused, its reason as
// detail ("late", "score", ...): final, for the same result is refused
// again. One the server did not answer for, or failed on, stays in the
// spool, kept for this sitting alone.
class SittingResultSink : public RecordSink {
public:
    SittingResultSink(std::unique_ptr<SittingServer> server, QString uri, const QUuid& sitting);
    ~SittingResultSink() override;

    bool append(const ExamRecord& record) override;
    bool appendOnce(const QByteArray& row, const QString& examId) override;
    std::optional<RecordProblem> takeChange() override { return std::nullopt; }
    const RecordProblem& problem() const override { return problem_; }
    QString where() const override { return uri_; }
    QString sitting() const override { return sitting_; }
    void giveUp() override;

private:
    std::unique_ptr<SittingServer> server_;
    QString uri_;
    QString sitting_;
    RecordProblem problem_;
};

}  // namespace records
