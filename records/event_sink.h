// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/sitting_event.h"

namespace records {

// Where a seat's events go: its sitting's server. Used by the event
// delivery's thread alone, so a call may wait for the server, up to its
// bound and until giveUp().
class EventSink {
public:
    virtual ~EventSink() = default;

    // Hands `event` to the server: true once the server has it, kept it
    // already (an event sent again, by its id) or refused it for good (it
    // would refuse it again: it holds up none of those after it); false
    // when the server did not answer.
    virtual bool send(const SittingEvent& event) = 0;
    // From any thread: the call under way and every later one end soon,
    // false; for good.
    virtual void giveUp() = 0;
};

}  // namespace records
