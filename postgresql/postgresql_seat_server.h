// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "postgresql/postgresql_connection.h"
#include "records/seat_server.h"

#include <span>

namespace records {

// A seat's calls to its sitting's functions on a PostgreSQL server
// (docs/postgresql/sittings.sql), on one connection made at the first call
// and again after it breaks.
class PostgresqlSeatServer : public SeatServer {
public:
    explicit PostgresqlSeatServer(QString uri);

    std::optional<QUuid> openSitting(const QString& room) override;
    std::optional<SittingState> join(const QUuid& sitting, const QString& seat) override;
    std::optional<SittingState> state(const QUuid& sitting) override;
    std::optional<QString> signIn(const QUuid& sitting, const QString& seat, const QString& number) override;
    std::optional<DealtExam> startExam(const QUuid& sitting, const QString& seat) override;
    std::optional<ClockOffset> measureClock() override;

    std::unique_ptr<SittingNews> news(const QUuid& sitting) override;
    std::unique_ptr<EventSink> eventSink(const QUuid& sitting, const QString& seat) override;
    std::unique_ptr<RecordSink> resultSink() override;

    // The channel a sitting's news is notified on, as the server names it.
    static QString channel(const QUuid& sitting);

private:
    // `query` with `values`, its rows; none when it failed (refusal_ or problem_ saying why).
    PostgresqlConnection::Result call(const char* query, std::span<const char* const> values);
    std::optional<SittingState> stateOf(const PostgresqlConnection::Result& result);

    QString uri_;
    PostgresqlConnection connection_;
};

}  // namespace records
