// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/sitting_result_sink.h"

#include "records/exam_record.h"
#include "records/sitting_server.h"

namespace records {

// Hands exam results to a sitting's server and turns its answer into the sink's true or false,
// with problem_ holding the reason for a false. A row kept as text is parsed back into a record
// and then takes the same path as a fresh one. A success leaves problem_ as it was, so it is worth
// reading only right after a failure.
SittingResultSink::SittingResultSink(std::unique_ptr<SittingServer> server, QString uri, const QUuid& sitting)
    : server_(std::move(server)), uri_(std::move(uri)), sitting_(sitting.toString(QUuid::WithoutBraces))
{
}

SittingResultSink::~SittingResultSink() = default;

bool SittingResultSink::append(const ExamRecord& record)
{
    const std::optional<SittingServer::Submitted> submitted = server_->submit(record);
    if (submitted && submitted->taken)
        return true;
    // An answer that did not take the result is kept apart from no answer at all, which is handled
    // below from refusal().
    if (submitted) {
        problem_ = {.kind = RecordProblem::Kind::ResultRefused, .path = uri_, .detail = submitted->refusal};
        return false;
    }
    const SittingRefusal& refusal = server_->refusal();
    if (refusal.kind == SittingRefusal::Kind::Connection) {
        problem_ = refusal.connection;
        // The copied problem gets this sink's URI, so that it names the same place as where().
        problem_.path = uri_;
    } else {
        problem_ = {.kind = RecordProblem::Kind::InsertFailed,
                    .path = uri_,
                    .server = refusal.server,
                    .detail = refusal.detail};
    }
    return false;
}

bool SittingResultSink::appendOnce(const QByteArray& row, const QString&)
{
    const std::optional<QStringList> fields = csvRowFields(row);
    // Either step can fail, the split into fields or the making of a record; both end as
    // KeptUnreadable without a call to the server.
    const std::optional<ExamRecord> record = fields ? recordFromFields(*fields) : std::nullopt;
    if (!record) {
        problem_ = {.kind = RecordProblem::Kind::KeptUnreadable, .path = uri_};
        return false;
    }
    return append(*record);
}

void SittingResultSink::giveUp() { server_->giveUp(); }

}  // namespace records
