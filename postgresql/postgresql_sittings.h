// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "postgresql/postgresql_connection.h"
#include "records/sitting_server.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <optional>

namespace records {

// A sitting's server through libpq: every call one statement, a function of
// docs/postgresql/sittings.sql, in a transaction of its own, connected when
// it must be and ended by its deadline as the sink's inserts are.
class PostgresqlSittings : public SittingServer {
public:
    // `uri` is a libpq connection URI, postgresql://... or postgres://...
    explicit PostgresqlSittings(QString uri);

    std::optional<QUuid> create(const SittingPlan& plan, const QList<RosterEntry>& roster) override;
    std::optional<int> addCandidates(const QUuid& sitting, const QList<RosterEntry>& roster) override;
    std::optional<QDateTime> start(const QUuid& sitting, std::chrono::milliseconds in) override;
    std::optional<int> grantResit(const QUuid& sitting, const QString& number, const QString& reason) override;
    std::optional<QList<SittingReportLine>> report(const QUuid& sitting) override;
    std::optional<QList<SittingListing>> sittings() override;
    std::optional<QList<RosterEntry>> roster(const QUuid& sitting) override;
    std::optional<QList<SeatState>> seats(const QUuid& sitting) override;
    std::optional<QList<SittingNews>> news(const QUuid& sitting, qint64 after) override;
    std::optional<SittingState> state(const QUuid& sitting) override;
    std::optional<QUuid> openSitting(const QString& room) override;
    std::optional<SittingState> join(const QUuid& sitting, const QString& seat) override;
    std::optional<QString> signIn(const QUuid& sitting, const QString& seat, const QString& number) override;
    std::optional<SittingExam> startExam(const QUuid& sitting, const QString& seat) override;
    bool send(const QUuid& sitting, const QString& seat, const SittingEvent& event) override;
    std::optional<Submitted> submit(const ExamRecord& record) override;

    const SittingRefusal& refusal() const override { return refusal_; }
    void giveUp() override { connection_.cancel(); }
    void setTimeout(std::chrono::milliseconds timeout) override { connection_.setTimeout(timeout); }

private:
    // `query` run with `values` (text; nothing for NULL): its rows, or
    // nothing, refusal() saying why.
    PostgresqlConnection::Result call(const char* query, std::initializer_list<std::optional<QByteArray>> values);
    std::optional<SittingState> stateOf(const pg_result* result, const QUuid& sitting);
    bool fail(SittingRefusal refusal);

    QString uri_;
    PostgresqlConnection connection_;
    SittingRefusal refusal_;
};

}  // namespace records
