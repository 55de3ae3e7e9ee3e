// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/name_problem.h"
#include "records/row_fault.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace records {

// One candidate on a sitting's roster.
struct RosterEntry {
    QString number;  // 准考證號
    QString name;    // 姓名
};

// Why a line of a roster file cannot be a candidate, and where it stands.
struct RosterFault {
    enum class Kind {
        NotUtf8,     // not UTF-8 text (a spreadsheet's CSV saved in Big5, say)
        Unsplit,     // not one CSV row: rowFault (a stray quote, cut short...)
        FieldCount,  // `fields` fields, not two
        BadNumber,   // the number is unfit (as a candidate's name is): nameProblem
        BadName,     // the name is unfit: nameProblem
        Repeated,    // the number is on an earlier line already: firstLine
    };

    Kind kind = Kind::Unsplit;
    qint64 line = 0;  // the file's line the row starts on, the first being 1
    RowFault::Kind rowFault = RowFault::Kind::Cut;
    int fields = 0;
    NameProblem nameProblem = NameProblem::Empty;
    qint64 firstLine = 0;
};

// A roster file read: its candidates in the file's order, and every line
// that is not one.
struct Roster {
    QList<RosterEntry> entries;
    QList<RosterFault> faults;
};

// A roster CSV file's bytes, read as the results file is (ResultsRows: UTF-8,
// with a byte-order mark or without, CRLF or LF, fields quoted or not):
// one candidate a line, 准考證號 then 姓名, each trimmed; a first line of the
// titles 准考證號,姓名 is passed over, and so are empty lines. Every line that
// is not a candidate is a fault, so that all of them are said at once.
Roster readRoster(QByteArrayView bytes);

}  // namespace records
