// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/event_sink.h"

#include <QString>
#include <QUuid>

#include <memory>

namespace records {

class SittingServer;

// A seat's events into its sitting, through a server of their own (used by
// the event delivery's thread alone).
class SittingEventSink : public EventSink {
public:
    SittingEventSink(std::unique_ptr<SittingServer> server, const QUuid& sitting, QString seat);
    ~SittingEventSink() override;

    bool send(const SittingEvent& event) override;
    void giveUp() override;

private:
    std::unique_ptr<SittingServer> server_;
    QUuid sitting_;
    QString seat_;
};

}  // namespace records
