// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/record_failure.h"
#include "records/waiting_records.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

class QLockFile;

namespace records {

class RecordSink;
struct ExamRecord;

// Where a record that could not be appended is kept until it can be: a
// folder of the program's own, one file per record named by its exam's id,
// holding the results file it is meant for and its CSV row. A sitting's
// record is kept for its server and its sitting both, and only that
// sitting's sink takes it: never a run that writes plain rows to the same
// server. A record its sink refuses for good (a sitting's result the server
// will not take) is set aside whole, in refused/ beside the records, and
// never handed over again. A record is
// handed over from here oldest first, and removed only once appended; a
// program that dies in between leaves it kept, and the results file's check
// for its exam's id keeps it from being appended twice.
//
// A running exam's record is kept here too, from its start, and held (a lock
// file beside it, <id>.lock) by the program running it until that program
// has handed its final record over: no delivery takes a held record. A
// program that died holding one (killed, crashed, its machine gone) leaves
// the lock stale, and the record it kept last is then delivered as any other.
class RecordSpool {
public:
    struct Kept {
        QString file;         // the spool file
        QString destination;  // the results file it is meant for, by its absolute path
        QString sitting;      // the sitting on that server it is a result of; empty for a plain record
        QByteArray row;       // as csvRow() wrote it
        QString examId;
        QDateTime keptAt;  // when it was kept last (the spool file's change)
    };

    // $XDG_STATE_HOME/kestrand, or ~/.local/state/kestrand when it is not
    // set (the XDG default; Qt 6.4 has no name for the state folder).
    static QString stateFolder();

    explicit RecordSpool(QString folder);

    // What deliver() did.
    struct Delivery {
        QStringList delivered;  // the ids of the exams appended, in order
        bool stopped = false;   // the sink refused one, which is kept still with those after it
        // Once stopped: the records still kept for the sink but those live
        // programs hold, and when the oldest of them was kept.
        int waiting = 0;
        QDateTime since;
        // Those the sink refused for good, each set aside (setAside()), in
        // the order met.
        QList<RecordFailure> setAside;
    };

    // Keeps `record`, meant for `destination` (and its sitting `sitting`,
    // when it is a sitting's result), in one write flushed to the disk with
    // its name, in place of any record kept for its exam before; the spool
    // file's path, or an empty string when it could not be kept, error()
    // saying why. One thread at a time.
    QString keep(const QString& destination, const ExamRecord& record, const QString& sitting = QString());
    // The errno of the call that failed in the last keep() or hold().
    int error() const { return error_; }

    // The records kept for `destination` (relative paths taken from the
    // working folder) and for its sitting `sitting` (none: plain records
    // alone), oldest first.
    QList<Kept> keptFor(const QString& destination, const QString& sitting = QString()) const;

    // The records kept for results other than `destination` and its
    // `sitting` (all of them when `destination` is empty), by what they are
    // meant for: how many and since when, those live programs hold left
    // out; `where`, `sitting` and `count` filled in, oldest destination
    // first. What a run that writes elsewhere cannot deliver.
    QList<WaitingRecords> keptElsewhere(const QString& destination, const QString& sitting = QString()) const;

    // Holds exam `examId`'s record for this program (see above) until the
    // lock returned goes; none when the lock file cannot be made, error()
    // saying why.
    std::unique_ptr<QLockFile> hold(const QUuid& examId);
    // Removes the record kept for exam `examId`, if any: it has been appended.
    void discard(const QUuid& examId) const;
    // Moves the record kept for exam `examId` into refusedFolder(), whole,
    // out of every delivery's way: its sink refused it for good. Its new
    // path, or an empty string when it could not be moved (error() saying
    // why), when it is kept still.
    QString setAside(const QUuid& examId);
    // Where records refused for good are set aside: refused/ in the folder.
    QString refusedFolder() const;

    // Appends the records kept for `sink` to it, oldest first, each removed
    // once appended, and stops at the first the sink cannot take
    // (sink.problem() saying why), counting those left. Records a live
    // program holds are passed over; one the sink refuses for good is set
    // aside and the delivery goes on.
    Delivery deliver(RecordSink& sink);

    QString folder() const { return folder_; }

private:
    QString folder_;
    int error_ = 0;
};

}  // namespace records
