// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/roster.h"

#include "records/results_rows.h"

#include <QHash>

namespace records {

namespace {

// Turns a roster's bytes into candidates and faults in one pass. ResultsRows cuts the bytes into
// rows and hands each to a lambda, which appends at most one entry or one fault. Its checks go
// from the encoding to the fields to the names, so a row is reported for the first one it fails.
const QByteArrayView mark("\xEF\xBB\xBF");

}  // namespace

Roster readRoster(QByteArrayView bytes)
{
    // Left in, the mark would become part of the first field, and the title line would not match.
    if (bytes.startsWith(mark))
        bytes = bytes.sliced(mark.size());
    Roster roster;
    QHash<QString, qint64> lines;  // of each number taken
    const auto take = [&roster, &lines](QByteArrayView row, qint64 line) {
        if (!row.isValidUtf8()) {
            roster.faults.append({.kind = RosterFault::Kind::NotUtf8, .line = line});
            return;
        }
        RowFault fault;
        const std::optional<QStringList> fields = ResultsRows::fields(row, &fault);
        if (!fields) {
            roster.faults.append({.kind = RosterFault::Kind::Unsplit, .line = line, .rowFault = fault.kind});
            return;
        }
        // Must come before the count of fields, which would report a blank line as having one
        // field.
        if (fields->size() == 1 && fields->first().trimmed().isEmpty())
            return;
        if (fields->size() != 2) {
            roster.faults.append({.kind = RosterFault::Kind::FieldCount, .line = line, .fields = int(fields->size())});
            return;
        }
        const RosterEntry entry{fields->at(0).trimmed(), fields->at(1).trimmed()};
        if (line == 1 && entry.number == u"准考證號" && entry.name == u"姓名")
            return;
        if (const std::optional<NameProblem> problem = nameProblem(entry.number)) {
            roster.faults.append({.kind = RosterFault::Kind::BadNumber, .line = line, .nameProblem = *problem});
            return;
        }
        if (const std::optional<NameProblem> problem = nameProblem(entry.name)) {
            roster.faults.append({.kind = RosterFault::Kind::BadName, .line = line, .nameProblem = *problem});
            return;
        }
        if (const auto first = lines.constFind(entry.number); first != lines.cend()) {
            roster.faults.append({.kind = RosterFault::Kind::Repeated, .line = line, .firstLine = *first});
            return;
        }
        lines.insert(entry.number, line);
        roster.entries.append(entry);
    };
    ResultsRows rows(ResultsRows::FirstLine::Row);
    rows.feed(bytes, take);
    rows.finish(take);
    return roster;
}

}  // namespace records
