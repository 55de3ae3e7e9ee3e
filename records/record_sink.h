// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/record_problem.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <memory>

namespace records {

struct ExamRecord;

// Where exam records go. The recorder hands each record to one of these on a
// thread of its own, so an append may wait (for a lock, a slow share, a
// server) up to its sink's bound, and until giveUp().
class RecordSink {
public:
    virtual ~RecordSink() = default;

    // Keeps one record; false when it could not, problem() saying why.
    virtual bool append(const ExamRecord& record) = 0;
    // Keeps a row a spool kept for exam `examId`, unless one of that exam
    // is kept already (a program that died after appending it, before it
    // could be removed from the spool); true then too.
    virtual bool appendOnce(const QByteArray& row, const QString& examId) = 0;
    // Taken once after an append that succeeded: that the file at where()
    // is not the one the last append or check found there (removed, or
    // replaced), so rows written before are missing from it.
    virtual std::optional<RecordProblem> takeChange() = 0;
    // What went wrong in the last call that failed.
    virtual const RecordProblem& problem() const = 0;
    // Where the records go, as the user named it: a file's path.
    virtual QString where() const = 0;
    // The sitting whose results these are, by its id: only the sitting's
    // own sink may deliver what the spool keeps for it. Empty for records
    // outside a sitting.
    virtual QString sitting() const { return QString(); }
    // From any thread, while another may be inside append() or
    // appendOnce(): that call and every later one stop waiting (for a lock,
    // for a server) within about 100 ms and return false, problem() saying
    // GivenUp; for good. For the program's close: what was not kept by then
    // is the spool's.
    virtual void giveUp() = 0;
    // Whether the check found a server set up before sittings, which takes
    // records but holds no sitting until upgraded (upgrade-sittings.sql).
    virtual bool lacksSittings() const { return false; }
};

// Where `given` (the value of --results) sends records: a PostgreSQL server's
// URI (through the PostgreSQL plug-in) or a results file's path, once it has
// passed its check at start-up; none when it has not, `problem` saying why.
std::unique_ptr<RecordSink> checkedSink(const QString& given, RecordProblem& problem);
// Where the server `uri` names sends records, unchecked: for one that did not
// answer at start (checkedSink() said Unreachable or NoAnswer), whose records
// the spool keeps until it does. None when the PostgreSQL plug-in cannot be
// used, `problem` saying why.
std::unique_ptr<RecordSink> serverSink(const QString& uri, RecordProblem& problem);

}  // namespace records
