// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace records {
struct RecordFailure;
struct RecordProblem;
struct RowFault;
struct WaitingRecords;
}  // namespace records

// What becomes of the records, in words: why they cannot go where they are
// to go (naming the file or server), where one is kept, what a source holds.
class RecordWords {
    Q_DECLARE_TR_FUNCTIONS(RecordWords)

public:
    // Why records cannot be written or read, naming the results file or server.
    static QString problem(const records::RecordProblem& problem);
    // A results server that does not answer at start: why, and that the
    // exams' records are kept until it does.
    static QString serverDownAtStart(const records::RecordProblem& problem);
    // That `rows` rows of the results source `source` are not whole rows of
    // this program's, so were left out of what was read; where the first of
    // them is and why, when known.
    static QString unreadableRows(const QString& source, int rows, const std::optional<records::RowFault>& first);
    // Where the first row left out of a results source is, and why it is
    // not one of this program's records.
    static QString firstUnreadableRow(const records::RowFault& fault);
    // That line for each of `sources` with rows left out, `rows` of each in
    // turn with the first of them in `firsts`; none for a source whose rows
    // were all read.
    static QStringList unreadableRows(const QStringList& sources, const QList<int>& rows,
                                      const QList<std::optional<records::RowFault>>& firsts);
    // That records can go to `where`, as --check-results says it.
    static QString recordsCanGo(const QString& where);
    // That the server `where` takes records but was set up before sittings,
    // and how its administrator upgrades it.
    static QString serverLacksSittings(const QString& where);
    // That the exam just scored went unrecorded, and where it should have gone.
    static QString recordNotWritten(const QString& where);
    // That a record was refused for good by the sitting's server `where`,
    // and is not sent again.
    static QString recordRefused(const QString& where);
    // That records the spool keeps could not be handed to their results
    // file or server: how many, since when, why, and that they are tried
    // again. One line.
    static QString recordsWaiting(const records::WaitingRecords& waiting);
    // Where a record that could not be written is kept until it can be, or
    // that it could not be kept either.
    static QString recordKept(const records::RecordFailure& failure);
    // That the running exam could not be kept in the spool folder
    // `spoolFolder` (`error` the failing call's errno), so a program killed
    // now leaves no record of it.
    static QString progressNotKept(const QString& spoolFolder, int error);
};
