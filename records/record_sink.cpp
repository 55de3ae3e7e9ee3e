// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/record_sink.h"

#include "records/postgresql_sink.h"
#include "records/results_file.h"

namespace records {

namespace {

// Picks the kind of sink from the given text and hands it out only once its own check() has
// passed, so a caller never holds an unchecked one.
template <typename Sink>
std::unique_ptr<RecordSink> checked(std::unique_ptr<Sink> sink, RecordProblem& problem)
{
    if (sink->check())
        return sink;
    // Copied out now: problem() refers to a member of the sink, which is destroyed on return.
    problem = sink->problem();
    return nullptr;
}

}  // namespace

std::unique_ptr<RecordSink> checkedSink(const QString& given, RecordProblem& problem)
{
    if (PostgresqlConnection::isUri(given))
        return checked(std::make_unique<PostgresqlSink>(given), problem);
    // Whatever isUri() declines is taken as a path, with no error of its own here.
    return checked(std::make_unique<ResultsFile>(given), problem);
}

}  // namespace records
