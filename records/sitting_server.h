// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"
#include "records/roster.h"
#include "records/seat_state.h"
#include "records/sitting_event.h"
#include "records/sitting_exam.h"
#include "records/sitting_listing.h"
#include "records/sitting_news.h"
#include "records/sitting_plan.h"
#include "records/sitting_refusal.h"
#include "records/sitting_report_line.h"
#include "records/sitting_state.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

namespace records {

// A sitting's server (docs/sitting.md names the functions each call runs):
// the invigilator's calls, a login in kestrand_invigilator, and the seats',
// a lab's login in kestrand_writer. Each call connects when it must and ends
// within the time-out, connect included, or when given up on; when it comes
// to nothing, refusal() says why. One thread at a time. Its news as it
// happens is heard by a SittingListener (ServerRecords::listener()).
class SittingServer {
public:
    // What the server said of a result handed to it.
    struct Submitted {
        bool taken = false;
        // Why not taken, as the server names it (docs/sitting.md): no-exam,
        // second, status, early, late, board, score. An alert to the
        // invigilator already; sending it again will not change it.
        QString refusal;
    };

    virtual ~SittingServer() = default;

    // The invigilator's.
    // A new sitting, waiting, its roster imported with it, or neither.
    virtual std::optional<QUuid> create(const SittingPlan& plan, const QList<RosterEntry>& roster) = 0;
    // More candidates on the roster of a sitting not started, all or none:
    // how many were added.
    virtual std::optional<int> addCandidates(const QUuid& sitting, const QList<RosterEntry>& roster) = 0;
    // The start, `in` ahead on the server's clock, for every seat at once.
    virtual std::optional<QDateTime> start(const QUuid& sitting, std::chrono::milliseconds in) = 0;
    // One more attempt for the candidate, for `reason`: the attempts now allowed.
    virtual std::optional<int> grantResit(const QUuid& sitting, const QString& number, const QString& reason) = 0;
    // Every roster candidate, by number.
    virtual std::optional<QList<SittingReportLine>> report(const QUuid& sitting) = 0;
    // Every sitting on the server, the newest first.
    virtual std::optional<QList<SittingListing>> sittings() = 0;
    // The sitting's roster, by number.
    virtual std::optional<QList<RosterEntry>> roster(const QUuid& sitting) = 0;

    // Every seat that joined, by its name.
    virtual std::optional<QList<SeatState>> seats(const QUuid& sitting) = 0;
    // The sitting's events kept after the one numbered `after` (0: all), in
    // their order.
    virtual std::optional<QList<SittingNews>> news(const QUuid& sitting, qint64 after) = 0;

    // Both's: the sitting's state (none when no such sitting: Refused, KS001).
    virtual std::optional<SittingState> state(const QUuid& sitting) = 0;

    // The seats'.
    // The room's sitting that is not over; a null id when none.
    virtual std::optional<QUuid> openSitting(const QString& room) = 0;
    virtual std::optional<SittingState> join(const QUuid& sitting, const QString& seat) = 0;
    // The roster's name of the candidate numbered `number`.
    virtual std::optional<QString> signIn(const QUuid& sitting, const QString& seat, const QString& number) = 0;
    // The exam of the candidate signed in at `seat`, dealt by the server.
    virtual std::optional<SittingExam> startExam(const QUuid& sitting, const QString& seat) = 0;
    virtual bool send(const QUuid& sitting, const QString& seat, const SittingEvent& event) = 0;
    // The result of an exam startExam() gave (its exam id), as the seat's
    // record has it.
    virtual std::optional<Submitted> submit(const ExamRecord& record) = 0;

    virtual const SittingRefusal& refusal() const = 0;
    // From any thread: the call under way, and every later one, end at once.
    virtual void giveUp() = 0;
    // How long one call may wait for the server, connect included.
    virtual void setTimeout(std::chrono::milliseconds timeout) = 0;
};

}  // namespace records
