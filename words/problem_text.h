// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/file_kind.h"

#include <QCoreApplication>
#include <QString>

#include <chrono>

namespace exam {
struct Integrity;
struct PassageProblem;
}  // namespace exam

namespace records {
enum class NameProblem;
struct RecordNotes;
struct ExamRecord;
struct RecordFailure;
struct RecordProblem;
}  // namespace records

// The program's words for what went wrong, which the exam and the records
// report as data: every sentence goes through tr(), so a translation needs
// no change to the code that found the problem.
class ProblemText {
    Q_DECLARE_TR_FUNCTIONS(ProblemText)

public:
    // Why no exam could be dealt, naming the passage file.
    static QString passage(const exam::PassageProblem& problem);
    // Why records cannot be written, naming the results file.
    static QString record(const records::RecordProblem& problem);
    // A results server that does not answer at start: why, and that the
    // exams' records are kept until it does.
    static QString serverDownAtStart(const records::RecordProblem& problem);
    // That `rows` rows of the results source `source` are not whole rows of
    // this program's, so were left out of what was read.
    static QString unreadableRows(const QString& source, int rows);
    // That records can go to `where`, as --check-results says it.
    static QString recordsCanGo(const QString& where);
    // That the exam just scored went unrecorded, and where it should have gone.
    static QString recordNotWritten(const QString& where);
    // Where a record that could not be written is kept until it can be, or
    // that it could not be kept either.
    static QString recordKept(const records::RecordFailure& failure);
    // A record's verdict: 合格 or 不合格, or 中止 for an exam abandoned before its time-out, 中斷 for one whose
    // program ended without a word.
    static QString verdict(const records::ExamRecord& record);
    // A record's result in one line, to be written down by hand: candidate,
    // seat, speed, verdict and time.
    static QString examResult(const records::ExamRecord& record);
    // What the invigilator should know of how an exam went, for its record:
    // each thing noted, in a few words with its count or time; empty when
    // there is nothing.
    static QString integrity(const exam::Integrity& integrity);
    // The notes of the record kept while an exam runs, delivered only if
    // its program ends without a word: that it did, and that the answers are
    // those `saved` into the exam; then what integrity() says.
    static QString interrupted(const exam::Integrity& integrity, std::chrono::milliseconds saved);
    // That the running exam could not be kept in the spool folder
    // `spoolFolder` (`error` the failing call's errno), so a program killed
    // now leaves no record of it.
    static QString progressNotKept(const QString& spoolFolder, int error);
    // Both notes, as the recorder takes them.
    static records::RecordNotes recordNotes();
    // What stands at a path that is no regular file, as a noun.
    static QString fileKind(sys::FileKind kind);
    // Why the name a candidate signs in with is refused.
    static QString candidateName(records::NameProblem problem);
};
