// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/sitting_event_sink.h"

#include "records/sitting_server.h"

namespace records {

SittingEventSink::SittingEventSink(std::unique_ptr<SittingServer> server, const QUuid& sitting, QString seat)
    : server_(std::move(server)), sitting_(sitting), seat_(std::move(seat))
{
}

SittingEventSink::~SittingEventSink() = default;

bool SittingEventSink::send(const SittingEvent& event)
{
    if (server_->send(sitting_, seat_, event))
        return true;
    // What the server refused it refuses again: only a server not reached
    // keeps the event waiting.
    return server_->refusal().kind != SittingRefusal::Kind::Connection;
}

void SittingEventSink::giveUp() { server_->giveUp(); }

}  // namespace records
