// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/event_delivery.h"

#include "records/event_sink.h"

using namespace std::chrono_literals;

namespace records {

// Passes each event through two worker threads: one appends it to the spool, then queues a send on
// the other, which offers the sink whatever the spool still holds. Outcomes are queued back to
// this object's thread, where the signals are emitted and the retry timer is started. Closing
// follows the same direction, keeper first and sender second.
EventDelivery::EventDelivery(EventSpool spool, EventSink& sink, QObject* parent)
    : QObject(parent), keptIn_(spool), sentFrom_(std::move(spool)), sink_(sink), closeWait_(3s), keeping_(new QObject),
      sending_(new QObject)
{
    keeper_.setObjectName(QStringLiteral("events kept"));
    sender_.setObjectName(QStringLiteral("events sent"));
    keeping_->moveToThread(&keeper_);
    sending_->moveToThread(&sender_);
    connect(&keeper_, &QThread::finished, keeping_, &QObject::deleteLater);
    connect(&sender_, &QThread::finished, sending_, &QObject::deleteLater);
    retry_.setInterval(2s);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &EventDelivery::deliverWaiting);
    keeper_.start();
    sender_.start();
}

EventDelivery::~EventDelivery()
{
    retry_.stop();
    // After what is queued there: those events are kept, then sent.
    QMetaObject::invokeMethod(keeping_, [this] { keeper_.quit(); });
    // The keeper must end before the sender is told to quit, since its last appends still queue
    // sends there.
    keeper_.wait();
    QMetaObject::invokeMethod(sending_, [this] { sender_.quit(); });
    if (!sender_.wait(QDeadlineTimer(closeWait_))) {
        // Ends a send that is still waiting for the server; without it the unbounded wait below
        // could last as long as that call.
        sink_.giveUp();
        sender_.wait();
    }
}

void EventDelivery::deliver(const SittingEvent& event)
{
    QMetaObject::invokeMethod(keeping_, [this, event] {
        if (!keptIn_.append(event)) {
            const int error = keptIn_.error();
            QMetaObject::invokeMethod(this, [this, error] { emit notKept(error); });
        }
        QMetaObject::invokeMethod(sending_, [this] { send(); });
    });
}

void EventDelivery::deliverWaiting()
{
    QMetaObject::invokeMethod(sending_, [this] { send(); });
}

void EventDelivery::send()
{
    const QList<SittingEvent> waiting = sentFrom_.pending();
    qsizetype delivered = 0;
    // Stops at the first event not taken, so none overtakes an older one.
    while (delivered < waiting.size() && sink_.send(waiting[delivered]))
        ++delivered;
    sentFrom_.markSent(delivered);
    const int left = int(waiting.size() - delivered);
    QMetaObject::invokeMethod(this, [this, delivered, left] {
        // Timers may only be started from their own thread, hence here and not in the sender.
        if (left > 0)
            retry_.start();
        emit sent(int(delivered), left);
    });
}

}  // namespace records
