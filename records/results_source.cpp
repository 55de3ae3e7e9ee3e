// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/results_source.h"

#include "system/file_descriptor.h"
#include "system/file_kind.h"
#include "records/results_reading.h"
#include "records/server_records.h"
#include "records/server_uri.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace records {

namespace {

// Rows end in CR LF outside quotes; a quoted field may hold line ends.
class RowSplitter {
public:
    // Takes the next bytes; calls `row` with each whole row, CR LF included.
    template <typename Row>
    void feed(QByteArrayView bytes, Row&& row)
    {
        qsizetype start = 0;  // of the bytes not yet in a row or pending_
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const char byte = bytes[i];
            if (byte == '"') {
                quoted_ = !quoted_;
                continue;
            }
            if (byte != '\n' || quoted_)
                continue;
            const bool afterReturn = i > start ? bytes[i - 1] == '\r' : pending_.endsWith('\r');
            if (!afterReturn)
                continue;
            const QByteArrayView end = bytes.sliced(start, i + 1 - start);
            if (pending_.isEmpty()) {
                row(end);
            } else {
                pending_.append(end);
                row(QByteArrayView(pending_));
                pending_.clear();
            }
            start = i + 1;
        }
        pending_.append(bytes.sliced(start));
    }
    // What is left after the last whole row: a row cut short, or nothing.
    bool leftOver() const { return !pending_.isEmpty(); }

private:
    QByteArray pending_;
    bool quoted_ = false;
};

std::optional<ResultsRead> readFile(const QString& path, RecordProblem& problem, ResultsReading reading)
{
    const auto fail = [&](RecordProblem::Kind kind, int error = 0) {
        problem = {.kind = kind, .path = path, .error = error};
        return std::nullopt;
    };
    sys::FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        return fail(RecordProblem::Kind::SourceUnreadable, errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return fail(RecordProblem::Kind::SourceUnreadable, errno);
    if (sys::fileKind(status.st_mode) != sys::FileKind::Regular) {
        fail(RecordProblem::Kind::SourceNotAFile);
        problem.fileKind = sys::fileKind(status.st_mode);
        return std::nullopt;
    }

    static const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    static const QByteArray header = bom + csvHeader();
    constexpr qint64 chunk = 1 << 20;
    RowSplitter splitter;
    QByteArray start;  // the bytes before the header is known to be whole
    bool headerRead = false;
    for (qint64 offset = 0;; offset += chunk) {
        const std::optional<QByteArray> bytes = file.readAt(offset, chunk);
        if (!bytes)
            return fail(RecordProblem::Kind::SourceUnreadable, errno);
        QByteArrayView rest(*bytes);
        if (!headerRead) {
            start += *bytes;
            if (start.size() < header.size() && !bytes->isEmpty())
                continue;
            if (start.isEmpty())
                return std::move(reading).result();  // made, never written: no exams yet
            if (!start.startsWith(header)) {
                const bool earlier = start.startsWith(bom + earlierCsvHeader());
                return fail(earlier ? RecordProblem::Kind::SourceEarlier : RecordProblem::Kind::SourceForeign);
            }
            headerRead = true;
            rest = QByteArrayView(start).sliced(header.size());
        }
        splitter.feed(rest, [&](QByteArrayView row) { reading.take(csvRowFields(row)); });
        start.clear();
        if (bytes->size() < chunk)
            break;
    }
    if (splitter.leftOver())
        reading.takeUnreadable();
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
