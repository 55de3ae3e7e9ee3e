// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/record_problem.h"
#include "records/record_sink.h"

#include <QString>
#include <QUuid>
#include <QtPlugin>

#include <chrono>
#include <memory>

namespace records {

class ResultsReading;
class SittingListener;
class SittingServer;

// Records on a PostgreSQL server's table: what the PostgreSQL plug-in
// (postgresql/, libpq) offers, loaded only by a run that names a server, so
// that one writing to a file, or to none, never maps libpq.
class ServerRecords {
public:
    virtual ~ServerRecords() = default;

    // The plug-in, loaded when first asked for; none when it cannot be used,
    // `problem` (NoServerPlugin, naming `uri`) saying why.
    static ServerRecords* loaded(const QString& uri, RecordProblem& problem);

    // Where records go on the server `uri` names once it has passed its
    // check at start-up, as checkedSink() says; none when it has not.
    virtual std::unique_ptr<RecordSink> checkedSink(const QString& uri, RecordProblem& problem) = 0;
    // The same, unchecked: for a server that did not answer at start, its
    // table checked once it does.
    virtual std::unique_ptr<RecordSink> sink(const QString& uri) = 0;
    // The rows of the server's table taken by `reading` (every row, or only
    // those of the exams it keeps, which alone the server is asked for), as
    // readResults() reads a server: false, `problem` saying why, when it
    // cannot be read.
    virtual bool read(const QString& uri, ResultsReading& reading, RecordProblem& problem,
                      std::chrono::milliseconds timeout) = 0;
    // The sittings on the server `uri` names, reached at the first call.
    virtual std::unique_ptr<SittingServer> sittings(const QString& uri) = 0;
    // A sitting's news as the server notifies it, on a connection of its own.
    virtual std::unique_ptr<SittingListener> listener(const QString& uri, const QUuid& sitting) = 0;
};

}  // namespace records

#define KESTRAND_SERVER_RECORDS_IID "io.github.kestrand.ServerRecords/1"
Q_DECLARE_INTERFACE(records::ServerRecords, KESTRAND_SERVER_RECORDS_IID)
