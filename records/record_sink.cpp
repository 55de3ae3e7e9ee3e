// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/record_sink.h"

#include "records/results_file.h"
#include "records/server_records.h"
#include "records/server_uri.h"

namespace records {

// Picks the sink by the form of the destination: a server URI goes through ServerRecords, anything
// else is taken as a file path. Both functions here return null on failure; only checkedSink()
// runs the sink's check.
std::unique_ptr<RecordSink> checkedSink(const QString& given, RecordProblem& problem)
{
    if (isServerUri(given)) {
        ServerRecords* server = ServerRecords::loaded(given, problem);
        return server != nullptr ? server->checkedSink(given, problem) : nullptr;
    }
    auto file = std::make_unique<ResultsFile>(given);
    if (file->check())
        return file;
    // Copied out now, since the file object is destroyed on return.
    problem = file->problem();
    return nullptr;
}

std::unique_ptr<RecordSink> serverSink(const QString& uri, RecordProblem& problem)
{
    ServerRecords* server = ServerRecords::loaded(uri, problem);
    return server != nullptr ? server->sink(uri) : nullptr;
}

}  // namespace records
