// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/start_countdown.h"
#include "records/clock_offset.h"
#include "records/event_spool.h"
#include "records/sitting_exam.h"
#include "records/sitting_state.h"

#include <QObject>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <optional>

class ExamWindow;

namespace exam {
class Exam;
}  // namespace exam

namespace records {
class EventDelivery;
class EventSink;
class ExamEvents;
class SittingListener;
class SittingServer;
}  // namespace records

// A seat in a sitting: joined on the server (which notes it, or notes it
// back after a run that ended without a word), its candidate signed in by
// the 准考證號, then, with the window, waiting for the sitting's start, a
// moment on the server's clock: measured against this machine's monotonic
// clock when it joins (several round trips, the least delayed taken), and
// counted down to on it. The start is learnt at once from the server's
// notification, and from a poll every few seconds in case one was missed.
// A moment before the start the server deals the exam, which starts at the
// moment as if 開始 were pressed; a re-sit granted to its candidate (the
// notification names whose) is dealt when 重新開始 is pressed. The exams' events go to the server as they happen,
// through the event spool.
class SittingSeat : public QObject {
    Q_OBJECT
public:
    // `server` answers the seat's calls on this thread; `news` is the
    // sitting's, and its events go to `events`, waiting in `spool` until
    // the server has them.
    SittingSeat(records::SittingServer& server, const QUuid& sitting, QString seat,
                std::unique_ptr<records::SittingListener> news, std::unique_ptr<records::EventSink> events,
                records::EventSpool spool);
    ~SittingSeat() override;

    // Joins the sitting and measures the clock: false, with the one line
    // that says why, when the server refused or was not reached.
    bool join(QString& refusal);
    const records::SittingState& state() const { return state_; }
    // Signs in the candidate `number`: false, with the words that say why
    // (not on the roster, signed in at another seat), when refused.
    bool signIn(const QString& number, QString& refusal);
    // The roster's name of the candidate signed in.
    const QString& candidateName() const { return candidateName_; }

    // From the join on: the window waits, the exams are dealt by the server
    // and their events sent.
    void seat(exam::Exam& exam, ExamWindow& window);

    // Shorter for the tests.
    void setPollInterval(std::chrono::milliseconds interval) { poll_.setInterval(interval); }

    // A refusal or a failure of the server, as one line of the program's.
    QString refusalLine(const QString& number = QString()) const;

private:
    void follow(const records::SittingState& state);
    void listen();
    void dealAhead();
    void startAtTheMoment();
    void startResit();
    bool deal();
    void start(records::SittingExam dealt);

    records::SittingServer& server_;
    QUuid sitting_;
    QString seat_;
    records::EventSpool eventSpool_;
    QString number_;
    QString candidateName_;
    records::SittingState state_;
    std::optional<records::ClockOffset> clock_;
    std::optional<records::SittingExam> dealt_;  // dealt ahead of the moment
    bool startRefused_ = false;                  // no exam dealt at the moment, for good but for a re-sit
    exam::Exam* exam_ = nullptr;
    ExamWindow* window_ = nullptr;
    exam::StartCountdown countdown_;
    QTimer poll_;      // while no exam has started
    QTimer relisten_;  // after the news connection was lost
    QTimer redeal_;    // the moment passed with no exam dealt
    std::unique_ptr<records::SittingListener> news_;
    std::unique_ptr<records::EventSink> eventSink_;  // before the delivery, which uses it
    std::unique_ptr<records::EventDelivery> delivery_;
    std::unique_ptr<records::ExamEvents> events_;
};
