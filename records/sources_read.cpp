// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/sources_read.h"

#include "records/results_source.h"

namespace records {

// Reads the sources in turn and joins their records into one list, noting for each source its
// count, unreadable rows and first fault at the same index. Counts of 3 and 2 mean records 0 to 2
// came from the first source and 3 to 4 from the second.
SourcesRead readSources(const QStringList& sources)
{
    SourcesRead all;
    for (const QString& source : sources) {
        RecordProblem problem;
        std::optional<ResultsRead> read = readResults(source, problem, BoardReading::Skipped);
        // A new value is returned here, so whatever earlier sources gave is dropped.
        if (!read)
            return SourcesRead{.problem = problem};
        // The size has to be taken before the records are moved out below.
        all.counts.append(read->records.size());
        all.unreadableRows.append(read->unreadableRows);
        all.firstFaults.append(read->firstFault);
        all.records.append(std::move(read->records));
    }
    return all;
}

}  // namespace records
