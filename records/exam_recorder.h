// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"
#include "records/record_failure.h"
#include "records/record_problem.h"
#include "records/sitting.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <functional>
#include <optional>

namespace exam {
class Exam;
struct Integrity;
struct Score;
}  // namespace exam

namespace records {

class RecordSink;
class RecordSpool;

// Hands a record of every started exam to its sink: of each scored one once
// the scored board has been painted (the time-out shows the board without
// waiting for the sink), and of one abandoned when the window closed, scored
// as it stood, so that no exam goes unrecorded.
// The append itself runs on a thread of its own, so the window answers while
// it waits for another program's lock or a slow share. A record that cannot
// be written is kept in the spool at once and reported, where and why; the
// board and the result stay as they are. Kept records are handed to the sink
// again, oldest first, every half minute while any is kept for it, and
// whenever deliverKept() asks.
class ExamRecorder : public QObject {
    Q_OBJECT
public:
    // The notes of a record, in words: the window's, which the records do not
    // know.
    using Describer = std::function<QString(const exam::Integrity&)>;

    // `sink` is ready for records (a results file has passed its check())
    // and, like `spool`, is used by the recorder's thread alone from here on.
    ExamRecorder(exam::Exam& exam, RecordSink& sink, RecordSpool& spool, Sitting sitting, Describer describe);
    // Writes the records still waiting, or being written, before it goes:
    // the window may close right after the time-out.
    ~ExamRecorder() override;

    // Hands the records the spool keeps for the sink to it at once, on the
    // recorder's thread; keptDelivered() and keptWaiting() tell how it went.
    void deliverKept();

signals:
    // A record could not be written to the sink: where, why, and where it is
    // kept. Emitted just before recordWritten(false).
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
    // A delivery stopped with records still kept: the sink's problem.
    void keptWaiting(const QString& where, const records::RecordProblem& problem);

private:
    void take(const exam::Score& score, ExamRecord::Status status);
    void writePending();
    void report(const std::optional<RecordFailure>& failure);
    void reportDelivery(const QStringList& delivered, const QString& where,
                        const std::optional<RecordProblem>& problem);

    exam::Exam& exam_;
    RecordSink& sink_;
    RecordSpool& spool_;
    Sitting sitting_;
    Describer describe_;
    QTimer turn_;
    QTimer retry_;               // runs while records are kept for the sink
    QList<ExamRecord> pending_;  // taken, not yet handed to the writer
    QThread writer_;
    QObject* writing_;  // lives on writer_: what runs there runs in turn
};

}  // namespace records
