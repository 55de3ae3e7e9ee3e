// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"
#include "records/record_failure.h"
#include "records/record_notes.h"
#include "records/record_problem.h"
#include "records/record_spool.h"
#include "records/record_origin.h"
#include "records/waiting_records.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class QLockFile;

namespace exam {
class Exam;
struct Integrity;
struct Score;
}  // namespace exam

namespace records {

class RecordSink;

// Hands a record of every started exam to its sink: of each scored one once
// the scored board has been painted (the time-out shows the board without
// waiting for the sink), and of one abandoned when the window closed, scored
// as it stood, so that no exam goes unrecorded.
//
// What no program can catch (a kill, a crash, the display or the machine
// gone) must not lose an exam either: from its start, each exam's record is
// kept in the spool, held there as this program's, and kept afresh with the
// answers every few seconds, as 中斷. Its final record takes that one's place
// in the spool before it goes to the sink, and leaves the spool once the
// sink has it. So at any moment the spool or the sink has the exam, and a
// program that dies leaves its last record to the next start's delivery.
//
// The spool is written on a thread of its own and the sink on another, so
// the window answers while the sink waits for another program's lock, a
// slow share or a server, and the spool is kept afresh meanwhile. A record
// that cannot be written is reported, where and why; the board and the
// result stay as they are. Kept records are handed to the sink again, oldest
// first, every half minute while any is kept for it, and whenever
// deliverKept() asks; one the sink refuses for good (a sitting's result the
// server will not take) is set aside in the spool's refused/ instead, and
// said once.
class ExamRecorder : public QObject {
    Q_OBJECT
public:
    // `sink` is ready for records (a results file has passed its check())
    // and is used by the recorder's threads alone from here on; so is
    // `spool`'s folder, which the recorder keeps records in through copies
    // of its own.
    ExamRecorder(exam::Exam& exam, RecordSink& sink, RecordSpool& spool, RecordOrigin origin, RecordNotes notes);
    // Writes the records still waiting, or being written, before it goes:
    // the window may close right after the time-out. A sink that does not
    // answer within a few seconds is given up on: its records are in the
    // spool, for the next start.
    ~ExamRecorder() override;

    // Hands the records the spool keeps for the sink to it at once, on the
    // sink's thread; keptDelivered() and keptWaiting() tell how it went.
    void deliverKept();

    // How often a running exam's record is kept afresh; a few seconds unless
    // a test sets it.
    void setRefreshInterval(std::chrono::milliseconds interval) { refresh_.setInterval(interval); }
    // How long the destructor waits for the sink before it gives up on it.
    void setCloseWait(std::chrono::milliseconds wait) { closeWait_ = wait; }

signals:
    // A record could not be written to the sink: where, why, and where it is
    // kept, or, refused for good, set aside. Emitted just before
    // recordWritten(false).
    void recordFailed(const records::RecordFailure& failure);
    // A record went in, but the file at `where` is not the one checked
    // (removed or replaced since): rows written before are not in it.
    // Emitted just before recordWritten(true).
    void resultsFileChanged(const QString& where, const records::RecordProblem& change);
    // After each attempt to append a record.
    void recordWritten(bool ok);
    // A record the spool kept has been appended to the sink (or is found
    // there), and is kept no more.
    void keptDelivered(const QString& examId);
    // A delivery stopped with records still kept: how many, since when, and
    // the sink's problem.
    void keptWaiting(const records::WaitingRecords& waiting);
    // A record the spool kept was refused by the sink for good
    // (failure.problem.isFinal()): set aside (failure.setAside, in
    // failure.keptIn) and never handed over again. Emitted once per record.
    void keptRefused(const records::RecordFailure& failure);
    // The running exam's record could not be kept in the spool (the errno
    // of the failing call): a program killed now would leave no trace of
    // the exam. Said once per exam.
    void progressNotKept(const QString& spoolFolder, int error);
    // The running exam's record has been kept in the spool afresh.
    void progressKept();
    // An exam's final record, made as it ended (completed at the time-out,
    // abandoned at the stop) and on its way to the spool and the sink: the
    // very record written, which a slip of the exam prints.
    void finalRecordMade(const records::ExamRecord& record);

private:
    void begin();
    void keepProgress();
    // Makes the exam's final record, once, and queues it for the spool and
    // the sink, written at the next turn of the event loop.
    void queueFinalRecord(const exam::Score& score, ExamRecord::Status status);
    void writePending();
    void write(const ExamRecord& record, std::optional<QString> keptIn, int keepError, std::shared_ptr<QLockFile> hold);
    void report(const std::optional<RecordFailure>& failure);
    void reportDelivery(const QStringList& delivered, const std::optional<WaitingRecords>& waiting);

    exam::Exam& exam_;
    RecordSink& sink_;
    RecordSpool spool_;      // used on spooler_
    RecordSpool sinkSpool_;  // the same folder, used on writer_
    RecordOrigin origin_;
    RecordNotes notes_;
    QTimer turn_;
    QTimer refresh_;             // runs while an exam does
    QTimer retry_;               // runs while records are kept for the sink
    QList<ExamRecord> pending_;  // queued, not yet handed to the spool
    std::chrono::milliseconds closeWait_;
    bool progressFailed_ = false;  // this exam's record could not be kept
    int deliveries_ = 0;           // asked for by deliverKept()
    // Lives on spooler_, like what runs there: the lock holding each exam's
    // record from its start until its final record is handed to the sink.
    QHash<QUuid, std::shared_ptr<QLockFile>> holds_;
    QThread spooler_;
    QObject* spooling_;  // lives on spooler_: what runs there runs in turn
    QThread writer_;
    QObject* writing_;  // lives on writer_, likewise
};

}  // namespace records
