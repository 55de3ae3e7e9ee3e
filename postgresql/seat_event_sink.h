// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "postgresql/postgresql_connection.h"
#include "records/event_sink.h"

#include <QUuid>

namespace records {

// A seat's events into its sitting on a PostgreSQL server, one call of
// kestrand_seat_event() each, kept once by the event's id.
class SeatEventSink : public EventSink {
public:
    SeatEventSink(QString uri, const QUuid& sitting, QString seat);

    bool send(const SeatEvent& event) override;
    void giveUp() override { connection_.cancel(); }

private:
    PostgresqlConnection connection_;
    QByteArray sitting_;
    QByteArray seat_;
};

}  // namespace records
