// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QList>
#include <QString>
#include <QStringList>

// What kestrand --summary reads: every record of its sources (results files
// or PostgreSQL URIs), in the order given, without their boards, which a
// summary does not show. The first source that cannot be read at all stops
// the reading, in words; rows of a source that could not be read are said,
// one line for each such source.
class SummarySources {
public:
    explicit SummarySources(const QStringList& sources);

    bool readable() const { return refusal_.isEmpty(); }
    // Why a source could not be read, naming it; empty when all could.
    const QString& refusal() const { return refusal_; }
    QList<records::ExamRecord> takeRecords() { return std::move(records_); }
    // How many of the records each source gave, in the sources' order.
    const QList<qsizetype>& counts() const { return counts_; }
    // One line for each source with rows left out: which, and how many.
    const QStringList& notes() const { return notes_; }

private:
    QList<records::ExamRecord> records_;
    QList<qsizetype> counts_;
    QStringList notes_;
    QString refusal_;
};
