// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "postgresql/postgresql_connection.h"
#include "records/record_problem.h"
#include "records/sitting_listener.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace records {

// A connection of its own that LISTENs on a server's channels and says each
// notification the moment it arrives: the connection's socket is watched
// by the event loop (a QSocketNotifier), and libpq reads what came
// (PQconsumeInput, PQnotifies) without ever waiting. Lives on the thread
// whose event loop watches it. A connection that breaks is said once
// (lost()); listen() again makes a new one. As a sitting's news, each
// notification whose payload is a JSON object with a "kind" is said as
// notified(), with its "id", "seat" and "candidate".
class NotificationListener : public SittingListener {
    Q_OBJECT
public:
    NotificationListener(QString uri, QStringList channels, std::chrono::milliseconds timeout,
                         QObject* parent = nullptr);
    ~NotificationListener() override;

    // Connects and LISTENs on every channel, by the time-out; false,
    // `problem` saying why, when the server cannot be reached or refuses.
    bool listen(RecordProblem& problem) override;
    bool isListening() const override;

    // The channel a sitting's news is notified on, as the server names it.
    static QString sittingChannel(const QUuid& sitting);

signals:
    void received(const QString& channel, const QString& payload);

private:
    void readNotifications();

    QStringList channels_;
    PostgresqlConnection connection_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace records
