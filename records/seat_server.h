// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/deal.h"
#include "records/clock_offset.h"
#include "records/record_problem.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace records {

class EventSink;
class RecordSink;

// A sitting's news as it happens, on the thread that made it: the kind of
// each event the server notifies ("start", "resit", ...), and a connection
// lost, after which listen() makes a new one.
class SittingNews : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool listen(RecordProblem& problem) = 0;
    virtual bool isListening() const = 0;

signals:
    void notified(const QString& kind);
    void lost();
};

// What a seat asks of its sitting's server (docs/sitting.md, the seats'
// functions), each call bounded by the connection's time-out. A call that
// fails gives nothing: refusal() then holds the server's refusal (its
// SQLSTATE, KS006 and on, and its words), or, when it is empty, problem()
// why the server was not reached.
class SeatServer {
public:
    struct SittingState {
        QString name;
        QString room;
        QString phase;       // "waiting", "counting", "running" or "over"
        QDateTime startsAt;  // null while waiting
        int duration = 0;    // seconds
    };
    struct DealtExam {
        QUuid examId;
        int attempt = 1;
        exam::Deal deal;
        QString candidate;  // the roster's name
        QString number;     // 准考證號
    };
    struct Refusal {
        QString code;
        QString message;
    };

    virtual ~SeatServer() = default;

    // The open sitting of `room`; a null id when none is.
    virtual std::optional<QUuid> openSitting(const QString& room) = 0;
    virtual std::optional<SittingState> join(const QUuid& sitting, const QString& seat) = 0;
    virtual std::optional<SittingState> state(const QUuid& sitting) = 0;
    // The roster's name of the candidate `number`, signed in at `seat`.
    virtual std::optional<QString> signIn(const QUuid& sitting, const QString& seat, const QString& number) = 0;
    virtual std::optional<DealtExam> startExam(const QUuid& sitting, const QString& seat) = 0;
    // The server's clock against this machine's monotonic one, from a few
    // round trips.
    virtual std::optional<ClockOffset> measureClock() = 0;

    // Each on a connection of its own: the news on the caller's thread, the
    // sinks on the threads that use them.
    virtual std::unique_ptr<SittingNews> news(const QUuid& sitting) = 0;
    virtual std::unique_ptr<EventSink> eventSink(const QUuid& sitting, const QString& seat) = 0;
    virtual std::unique_ptr<RecordSink> resultSink() = 0;

    const Refusal& refusal() const { return refusal_; }
    const RecordProblem& problem() const { return problem_; }

protected:
    Refusal refusal_;
    RecordProblem problem_;
};

}  // namespace records
