// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/postgresql_plugin.h"

#include "postgresql/notification_listener.h"
#include "postgresql/postgresql_sink.h"
#include "postgresql/postgresql_sittings.h"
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

std::unique_ptr<SittingServer> PostgresqlPlugin::sittings(const QString& uri)
{
    return std::make_unique<PostgresqlSittings>(uri);
}

std::unique_ptr<SittingListener> PostgresqlPlugin::listener(const QString& uri, const QUuid& sitting)
{
    using namespace std::chrono_literals;
    // Made again by the seat's window between its exams: a server away holds it up for 2 s at most.
    return std::make_unique<NotificationListener>(uri, QStringList{NotificationListener::sittingChannel(sitting)}, 2s);
}

}  // namespace records
