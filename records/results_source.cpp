// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/results_source.h"

#include "system/file_descriptor.h"
#include "system/file_kind.h"
#include "records/results_reading.h"
#include "records/results_rows.h"
#include "records/server_records.h"
#include "records/server_uri.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace records {

namespace {

// Reads a results source into one ResultsRead, whether it is a file or a server. A file is read in
// chunks, which ResultsRows cuts into rows for a ResultsReading to take one by one; a server's
// rows are put into the same kind of reading by the plug-in. Either way the result is moved out
// once, at the end, and a failure returns nothing, with `problem` saying why.
std::optional<ResultsRead> readFile(const QString& path, RecordProblem& problem, ResultsReading reading)
{
    const auto fail = [&](RecordProblem::Kind kind, int error = 0) {
        problem = {.kind = kind, .path = path, .error = error};
        return std::nullopt;
    };
    // O_NONBLOCK keeps the open of a FIFO with no writer from hanging, so that the file kind check
    // below gets to refuse it.
    sys::FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        return fail(RecordProblem::Kind::SourceUnreadable, errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return fail(RecordProblem::Kind::SourceUnreadable, errno);
    if (sys::fileKind(status.st_mode) != sys::FileKind::Regular) {
        // fail() assigns the whole of `problem`, so the file kind has to be set after it.
        fail(RecordProblem::Kind::SourceNotAFile);
        problem.fileKind = sys::fileKind(status.st_mode);
        return std::nullopt;
    }

    constexpr qint64 chunk = 1 << 20;
    ResultsRows rows;
    const auto take = [&reading](QByteArrayView row, qint64 line) { reading.take(row, line); };
    const auto refused = [&rows] {
        return rows.header() == ResultsRows::Header::Earlier || rows.header() == ResultsRows::Header::Foreign;
    };
    for (qint64 offset = 0;; offset += chunk) {
        const std::optional<QByteArray> bytes = file.readAt(offset, chunk);
        if (!bytes)
            return fail(RecordProblem::Kind::SourceUnreadable, errno);
        rows.feed(*bytes, take);
        // A chunk shorter than asked for is the end. A file of exactly 1 MiB fills the first
        // chunk, and the empty second one ends the loop.
        if (refused() || bytes->size() < chunk)
            break;
    }
    // The loop also ends on a refused header without returning, so the header is checked again
    // here, once the last row is finished.
    rows.finish(take);
    if (refused()) {
        return fail(rows.header() == ResultsRows::Header::Earlier ? RecordProblem::Kind::SourceEarlier
                                                                  : RecordProblem::Kind::SourceForeign);
    }
    // Unread now only when the file was made and never written: no exams yet.
    return std::move(reading).result();
}

}  // namespace

std::optional<ResultsRead> readResults(const QString& source, RecordProblem& problem, BoardReading board,
                                       const std::optional<QSet<QUuid>>& only, std::chrono::milliseconds timeout)
{
    if (!isServerUri(source))
        return readFile(source, problem, ResultsReading(board, only));
    ServerRecords* server = ServerRecords::loaded(source, problem);
    ResultsReading reading(board, only);
    if (server == nullptr || !server->read(source, reading, problem, timeout))
        return std::nullopt;
    return std::move(reading).result();
}

}  // namespace records
