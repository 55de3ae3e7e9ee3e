// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/summary_sources.h"

#include "records/sources_read.h"
#include "words/record_words.h"

// Turns a single read of all the sources into either a refusal alone or the records, counts and
// notes.
SummarySources::SummarySources(const QStringList& sources)
{
    records::SourcesRead read = records::readSources(sources);
    if (read.problem) {
        // readable() tests only this text; the other members stay empty.
        refusal_ = RecordWords::problem(*read.problem);
        return;
    }
    notes_ = RecordWords::unreadableRows(sources, read.unreadableRows, read.firstFaults);
    records_ = std::move(read.records);
    counts_ = std::move(read.counts);
}
