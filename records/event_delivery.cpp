// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/event_delivery.h"

#include "records/event_sink.h"

using namespace std::chrono_literals;

namespace records {

EventDelivery::EventDelivery(EventSpool spool, EventSink& sink, QObject* parent)
    : QObject(parent), spool_(std::move(spool)), sink_(sink), closeWait_(3s), worker_(new QObject)
{
    thread_.setObjectName(QStringLiteral("events"));
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    retry_.setInterval(2s);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &EventDelivery::deliverWaiting);
    thread_.start();
}

EventDelivery::~EventDelivery()
{
    retry_.stop();
    // After what is queued there: those events are kept and sent first.
    QMetaObject::invokeMethod(worker_, [this] { thread_.quit(); });
    if (!thread_.wait(QDeadlineTimer(closeWait_))) {
        sink_.giveUp();
        thread_.wait();
    }
}

void EventDelivery::deliver(const SittingEvent& event)
{
    QMetaObject::invokeMethod(worker_, [this, event] {
        if (!spool_.append(event)) {
            const int error = spool_.error();
            QMetaObject::invokeMethod(this, [this, error] { emit notKept(error); });
        }
        send();
    });
}

void EventDelivery::deliverWaiting()
{
    QMetaObject::invokeMethod(worker_, [this] { send(); });
}

void EventDelivery::send()
{
    const QList<SittingEvent> waiting = spool_.pending();
    qsizetype delivered = 0;
    while (delivered < waiting.size() && sink_.send(waiting[delivered]))
        ++delivered;
    spool_.markSent(delivered);
    const int left = int(waiting.size() - delivered);
    QMetaObject::invokeMethod(this, [this, delivered, left] {
        if (left > 0)
            retry_.start();
        emit sent(int(delivered), left);
    });
}

}  // namespace records
