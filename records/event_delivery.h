// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/event_spool.h"
#include "records/sitting_event.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <chrono>

namespace records {

class EventSink;

// A seat's events on their way to its server, in the order they happened,
// each once: every event is kept in the event spool first, on a thread of
// its own, then what the spool holds is sent, oldest first, on another. A
// server that does not answer holds up neither the exam nor the window, nor
// the keeping of the events after: they wait in the spool, where a seat
// killed meanwhile leaves them, and go, in order, once it answers again
// (tried every few seconds while any waits); those an earlier run left go
// first.
class EventDelivery : public QObject {
    Q_OBJECT
public:
    // `sink` is used by the delivery's thread alone from here on.
    EventDelivery(EventSpool spool, EventSink& sink, QObject* parent = nullptr);
    // Sends what is still waiting before it goes, for a few seconds at most:
    // the rest stays in the spool, for the next start.
    ~EventDelivery() override;

    // Keeps `event`, then sends what waits.
    void deliver(const records::SittingEvent& event);
    // Sends what waits now (what an earlier run left, at the start).
    void deliverWaiting();

    void setRetryInterval(std::chrono::milliseconds interval) { retry_.setInterval(interval); }
    void setCloseWait(std::chrono::milliseconds wait) { closeWait_ = wait; }

signals:
    // After each attempt: how many went, and how many still wait.
    void sent(int delivered, int waiting);
    // An event could not be kept in the spool (errno).
    void notKept(int error);

private:
    void send();

    EventSpool keptIn_;    // used on keeper_
    EventSpool sentFrom_;  // the same spool, used on sender_
    EventSink& sink_;
    QTimer retry_;
    std::chrono::milliseconds closeWait_;
    QThread keeper_;
    QObject* keeping_;  // lives on keeper_: what runs there runs in turn
    QThread sender_;
    QObject* sending_;  // lives on sender_, likewise
};

}  // namespace records
