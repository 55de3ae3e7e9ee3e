// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/postgresql_plugin.h"

#include "postgresql/postgresql_seat_server.h"
#include "postgresql/postgresql_sink.h"
#include "postgresql/server_results.h"

namespace records {

std::unique_ptr<RecordSink> PostgresqlPlugin::checkedSink(const QString& uri, RecordProblem& problem)
{
    auto server = std::make_unique<PostgresqlSink>(uri);
    if (server->check())
        return server;
    problem = server->problem();
    return nullptr;
}

std::unique_ptr<RecordSink> PostgresqlPlugin::sink(const QString& uri) { return std::make_unique<PostgresqlSink>(uri); }

bool PostgresqlPlugin::read(const QString& uri, ResultsReading& reading, RecordProblem& problem,
                            std::chrono::milliseconds timeout)
{
    return readServerResults(uri, reading, problem, timeout);
}

std::unique_ptr<SeatServer> PostgresqlPlugin::seatServer(const QString& uri)
{
    return std::make_unique<PostgresqlSeatServer>(uri);
}

}  // namespace records
