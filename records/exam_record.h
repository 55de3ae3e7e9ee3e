// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/record_column.h"
#include "records/row_fault.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <optional>

namespace records {

// One started exam, scored or abandoned, as a line of the results file.
struct ExamRecord {
    enum class Status {
        Completed,  // scored at the time-out
        Abandoned,  // the window closed before it: scored as it stood, no verdict
        // The program ended without a word (killed, crashed, its display or the
        // machine gone): the record kept while the exam ran, with the answers
        // of its last refresh, no verdict.
        Interrupted,
    };

    QDateTime ended;       // when the time-out came, or the window closed
    QString candidate;     // name or number, as typed on the command line; may be empty
    QString passagePath;   // the passage file the exam was dealt from
    qsizetype offset = 0;  // characters of the passage skipped before the deal
    QString expected;      // the 150 characters dealt, one per cell
    QStringList answers;   // the 150 cells as typed; empty for a blank (nothing, or a lone space)
    int hits = 0;
    int speed = 0;
    bool passed = false;  // unused unless completed
    QDateTime started;
    std::chrono::milliseconds elapsed{0};  // measured from the start to the end
    Status status = Status::Completed;
    QString seat;     // the seat or computer the exam was sat at
    QString version;  // the program's version
    QString notes;    // what the invigilator should know, in words; empty when nothing
    QUuid examId;
};

// The verdict and the status as a record holds them, in the results file
// and in a server's table alike: data that every version writes and reads
// back the same, never translated (ResultWords shows them). A completed
// exam's verdict is 合格 or 不合格; the status is 完成, 中止 or 中斷.
QString verdictField(bool passed);
QString statusField(ExamRecord::Status status);
// Whether a verdict field passes; nothing for any other text, the empty
// verdict of an exam not completed among them.
std::optional<bool> passedOfField(QStringView verdict);
// The status a status field holds; nothing for any other text.
std::optional<ExamRecord::Status> statusOfField(QStringView status);

// The results file's header line, the columns' titles (columnTitle()),
// CRLF-terminated, without the byte-order mark the file opens with.
QByteArray csvHeader();

// The header line (no line end) of the files an earlier version of the
// program wrote, with fewer columns, which no row of this one may join.
QByteArray earlierCsvHeader();

// The record's fields in the columns' order (RecordColumn), as text before
// any quoting or "'" mark: what the file and a database server both keep.
// The verdict is empty unless the exam was completed.
QStringList recordFields(const ExamRecord& record);

// One RFC 4180 row in UTF-8, CRLF-terminated. A field is quoted only when it
// holds a comma, a double quote or a line end.
//
// The row ends in the exam's id, whose shape is known (isExamIdField), so that
// a whole row can be told from a cut one by its last bytes whatever the
// notes before it hold.
//
// A text field that a spreadsheet would take for a formula (one opening with
// "=", "+", "-", "@", a tab or a carriage return) is written after a "'"; so
// is one opening with "'" itself, so that a reader gets every field back by
// dropping one "'" from any field that opens with it. Numbers are never
// negative and are written as they are.
//
// The expected characters go into one field as they are: the passage is
// decoded from code page 950, which maps only into the Basic Multilingual
// Plane, so each of the 150 is one code point.
//
// An answer cell may hold any text: several characters (a phrase committed
// at once, or two typed), a surrogate pair, even "|" or a line end. The 150
// cells go into one field separated by "|", with "\" written "\\" and "|"
// written "\|" inside a cell: reading left to right, "\" takes the next
// character as it is and any other "|" ends a cell, which always yields
// exactly the 150 cells. A blank is written "X", as the board marks it, and
// a typed "X" as "\X", so that a blank under an "X" prompt reads back wrong
// and a typed "X" right; an earlier version reads both as "X".
QByteArray csvRow(const ExamRecord& record);

// Appends `text` to `row` as csvRow() writes a field: after a "'" when a
// spreadsheet would take it for a formula, quoted when it must be. For any
// CSV the program writes, so that every one reads back the same way.
void appendCsvField(QByteArray& row, const QString& text);

// The fields of a row csvRow() wrote, each as recordFields() gave it (the
// quoting undone, the text mark dropped), read as ResultsRows reads any row
// of a results file: as a spreadsheet saves it back too (any field quoted,
// an LF line end). Nothing when `row` is not one whole row of the header's
// columns, its line end included, and `fault`, when given, says why.
std::optional<QStringList> csvRowFields(QByteArrayView row, RowFault* fault = nullptr);

// Whether a record is read with its board, the dealt characters and the
// answers, or without: a summary of many exams needs neither, and they are
// most of a record.
enum class BoardReading { Read, Skipped };

// The record whose recordFields() are `fields`, as csvRowFields() or a
// server gives them back; nothing when they are not one of this program's
// records (a field out of its range or shape, or not 150 cells). In a row
// an earlier version wrote, whose "X" may have been typed, the count of
// right cells tells the typed ones under an "X" prompt from blanks. With
// BoardReading::Skipped, the dealt characters and the answers are left empty.
// A seconds field may be a whole number, as a spreadsheet saves 120.0 back.
// When nothing is given back, `wrong`, when given, is the first field that
// could not be read (of fields of the header's count).
std::optional<ExamRecord> recordFromFields(const QStringList& fields, BoardReading board = BoardReading::Read,
                                           RecordColumn* wrong = nullptr);

// Whether `field` has the shape of the exam-id field: 36 characters, lower-case
// hexadecimal digits with "-" after the 8th, 12th, 16th and 20th.
bool isExamIdField(QByteArrayView field);

}  // namespace records
