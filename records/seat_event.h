// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/integrity.h"

#include <QByteArray>
#include <QDateTime>
#include <QUuid>

#include <optional>

namespace records {

// What a seat in a sitting tells its server as it happens, for the
// invigilator's room at a glance: one event, kept in the seat's event spool
// until the server has it. Its joining, its candidate's sign-in and its
// coming back after a kill the server notes itself, as it answers them.
struct SeatEvent {
    enum class Kind {
        Started,    // an exam started
        Progress,   // the exam's cells typed so far
        Alert,      // something noted in the exam's integrity
        Finished,   // the exam's time-out: cells typed, speed and verdict
        Abandoned,  // the window closed mid-exam
        Heartbeat,  // nothing else said for a while
    };

    // Made once: the server keeps an event once however often it is sent.
    QUuid id;
    Kind kind = Kind::Heartbeat;
    QDateTime at;   // this machine's wall clock
    QUuid examId;   // Started to Abandoned
    int cells = 0;  // Progress, Finished, Abandoned: cells typed (not blank)
    exam::IntegrityNote alert = exam::IntegrityNote::RefusedPaste;  // Alert
    int count = 0;                                                  // Alert: characters, else 1
    int speed = 0;                                                  // Finished
    bool passed = false;                                            // Finished

    friend bool operator==(const SeatEvent&, const SeatEvent&) = default;
};

// An event made now, with an id of its own.
SeatEvent seatEvent(SeatEvent::Kind kind, const QUuid& examId = QUuid());

// The words the server stores for a kind and an alert: "started",
// "progress", ..., "paste refused", "window left", ...; and the payload it
// keeps with the event: the cells typed, what an alert is of.
QString kindName(SeatEvent::Kind kind);
QString alertName(exam::IntegrityNote note);
QString eventPayload(const SeatEvent& event);

// One line of the event spool (JSON, no line end), and the event read back
// from one; nothing when the line is not one such event (cut short by a
// program killed while writing it).
QByteArray eventLine(const SeatEvent& event);
std::optional<SeatEvent> eventFromLine(QByteArrayView line);

}  // namespace records
