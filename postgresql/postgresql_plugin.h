// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/server_records.h"

#include <QObject>

namespace records {

// The PostgreSQL plug-in (postgresql.so): records on a server through
// PostgresqlSink and readServerResults(), and sittings through
// PostgresqlSittings, and with them libpq.
class PostgresqlPlugin : public QObject, public ServerRecords {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KESTRAND_SERVER_RECORDS_IID FILE "plugin.json")
    Q_INTERFACES(records::ServerRecords)

public:
    std::unique_ptr<RecordSink> checkedSink(const QString& uri, RecordProblem& problem) override;
    std::unique_ptr<RecordSink> sink(const QString& uri) override;
    bool read(const QString& uri, ResultsReading& reading, RecordProblem& problem,
              std::chrono::milliseconds timeout) override;
    std::unique_ptr<SittingServer> sittings(const QString& uri) override;
    std::unique_ptr<SittingListener> listener(const QString& uri, const QUuid& sitting) override;
};

}  // namespace records
