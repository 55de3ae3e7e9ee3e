// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/results_source.h"

#include "system/file_descriptor.h"
#include "system/file_kind.h"
#include "records/postgresql_connection.h"
#include "records/record_column.h"

#include <QDeadlineTimer>
#include <QFile>

#include <libpq-fe.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace records {

namespace {

// What the server is asked for a column: its field's text as recordFields()
// writes it (times with their offset written out, the verdict in words). With
// BoardReading::Skipped the board's two fields keep their places, filled so that a
// summary's rows stay small on the wire as in memory.
QString selected(RecordColumn column, BoardReading board)
{
    const QString name = QString::fromLatin1(tableColumnName(column));
    switch (column) {
    case RecordColumn::Ended:
    case RecordColumn::Started:
        return QStringLiteral("to_char(%1 AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"+00:00\"')").arg(name);
    case RecordColumn::Offset:
    case RecordColumn::Hits:
    case RecordColumn::Speed:
    case RecordColumn::Seconds:
    case RecordColumn::ExamId:
        return name + QStringLiteral("::text");
    case RecordColumn::Verdict:
        return QStringLiteral("CASE WHEN %1 THEN '%2' WHEN NOT %1 THEN '%3' ELSE '' END")
            .arg(name, verdictField(true), verdictField(false));
    case RecordColumn::Expected:
        return board == BoardReading::Read ? name : QStringLiteral("repeat(' ', 150)");
    case RecordColumn::Answers:
        return board == BoardReading::Read ? name : QStringLiteral("''");
    default:
        return name;
    }
}

// The records' fields in recordFields()' order and texts.
QByteArray selectStatement(BoardReading board)
{
    QStringList columns;
    for (int k = 0; k < recordColumnCount; ++k)
        columns.append(selected(RecordColumn(k), board));
    return QStringLiteral("SELECT %1 FROM exam_results ORDER BY %2, %3")
        .arg(columns.join(u", "), QString::fromLatin1(tableColumnName(RecordColumn::Started)),
             QString::fromLatin1(tableColumnName(RecordColumn::ExamId)))
        .toUtf8();
}

// What is read of a source, and where it goes.
struct Reading {
    BoardReading board;
    const std::optional<QSet<QUuid>>& only;
    ResultsRead read{};

    // One row's fields: a record, or one more unreadable row; a row of an
    // exam not asked for is passed over.
    void take(const std::optional<QStringList>& fields)
    {
        if (fields && only && fields->size() == recordColumnCount
            && !only->contains(QUuid::fromString(field(*fields, RecordColumn::ExamId))))
            return;
        if (std::optional<ExamRecord> record = fields ? recordFromFields(*fields, board) : std::nullopt)
            read.records.append(std::move(*record));
        else
            ++read.unreadableRows;
    }
};

std::optional<ResultsRead> readServer(const QString& uri, RecordProblem& problem, Reading reading,
                                      std::chrono::milliseconds timeout)
{
    PostgresqlConnection connection(uri, timeout);
    if (std::optional<RecordProblem> wrong = connection.uriProblem()) {
        problem = *wrong;
        problem.path = uri;
        return std::nullopt;
    }
    const QDeadlineTimer deadline(timeout);
    if (!connection.open(problem, deadline)) {
        problem.path = uri;
        return std::nullopt;
    }
    const QByteArray statement = selectStatement(reading.board);
    const PostgresqlConnection::Result answer = connection.exec(statement.constData(), deadline, problem);
    if (!answer) {
        problem.path = uri;
        return std::nullopt;
    }
    PGresult* result = answer.get();
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const QByteArray state(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        // undefined_table, insufficient_privilege
        problem = {.kind = state == "42P01"   ? RecordProblem::Kind::NoTable
                           : state == "42501" ? RecordProblem::Kind::NotReader
                                              : RecordProblem::Kind::SelectFailed,
                   .path = uri,
                   .server = connection.server(),
                   .user = QString::fromUtf8(PQuser(connection.handle())),
                   .detail = PostgresqlConnection::errorOf(result)};
        return std::nullopt;
    }
    const int rows = PQntuples(result);
    if (!reading.only)
        reading.read.records.reserve(rows);
    QStringList fields;
    for (int row = 0; row < rows; ++row) {
        fields.clear();
        for (int column = 0; column < PQnfields(result); ++column)
            fields.append(QString::fromUtf8(PQgetvalue(result, row, column)));
        reading.take(fields);
    }
    return std::move(reading.read);
}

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

std::optional<ResultsRead> readFile(const QString& path, RecordProblem& problem, Reading reading)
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
                return std::move(reading.read);  // made, never written: no exams yet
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
        ++reading.read.unreadableRows;
    return std::move(reading.read);
}

}  // namespace

std::optional<ResultsRead> readResults(const QString& source, RecordProblem& problem, BoardReading board,
                                       const std::optional<QSet<QUuid>>& only, std::chrono::milliseconds timeout)
{
    if (PostgresqlConnection::isUri(source))
        return readServer(source, problem, Reading{board, only}, timeout);
    return readFile(source, problem, Reading{board, only});
}

}  // namespace records
