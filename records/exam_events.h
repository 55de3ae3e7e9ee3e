// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/integrity.h"
#include "records/sitting_event.h"

#include <QObject>
#include <QTimer>

#include <chrono>

namespace exam {
class Exam;
struct Score;
}  // namespace exam

namespace records {

// What a seat's exams say as they run, in events: each start, the cells
// typed every few seconds, every alert as the exam notes it, the time-out
// and an abandon; and a heartbeat whenever nothing else was said for a
// while, so that a seat gone silent is told from one that is only waiting.
class ExamEvents : public QObject {
    Q_OBJECT
public:
    explicit ExamEvents(exam::Exam& exam, QObject* parent = nullptr);

    // Five seconds each unless a test shortens them.
    void setProgressInterval(std::chrono::milliseconds interval) { progress_.setInterval(interval); }
    void setHeartbeatInterval(std::chrono::milliseconds interval) { heartbeat_.setInterval(interval); }

    // An event said in turn with the exam's, the heartbeat put off by it.
    void say(const SittingEvent& event);

    // The words an alert's payload gives for what happened: "paste
    // refused", "window left", ...; with the characters, when more than
    // one: "too fast 12". Data the server keeps and the console reads.
    static QString alertPayload(exam::IntegrityNote note, int count);

signals:
    void happened(const records::SittingEvent& event);

private:
    int cellsTyped() const;
    void sayProgress();
    void sayEnd(SittingEvent::Kind kind, const exam::Score& score);

    exam::Exam& exam_;
    QTimer progress_;   // runs while an exam does
    QTimer heartbeat_;  // restarted by every event
};

}  // namespace records
