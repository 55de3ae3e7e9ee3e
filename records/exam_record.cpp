// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/exam_record.h"

#include "exam/board.h"
#include "exam/scoring.h"
#include "records/record_column.h"
#include "records/results_rows.h"

#include <limits>

namespace records {

namespace {

// Whether a field is written after a "'": it opens with what a spreadsheet
// takes for the start of a formula (OWASP's list for CSV injection), or with
// a "'" of its own, which then reads back whole.
bool needsTextMark(const QString& text)
{
    // front() below may not be called on an empty string, and an empty field needs no mark.
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
    case u'\'':
        return true;
    default:
        return false;
    }
}

// A blank is written "X", as the board shows it; a typed "X" is written
// "\X", which an earlier version reads as "X" too.
QString answersField(const QStringList& answers)
{
    QString field;
    field.reserve(2 * answers.size());
    for (qsizetype k = 0; k < answers.size(); ++k) {
        if (k > 0)
            field += u'|';
        const QString& cell = answers[k];
        if (cell.isEmpty()) {
            field += u'X';
        } else if (cell == u"X") {
            field += u"\\X";
        } else {
            for (const QChar c : cell) {
                if (c == u'\\' || c == u'|')
                    field += u'\\';
                field += c;
            }
        }
    }
    return field;
}

QString timeField(const QDateTime& time)
{
    // With the offset written out even where it is zero: a teacher sorting
    // the records of machines in several zones compares like with like.
    const int offset = time.offsetFromUtc();
    // Qt writes an offset in ISODate only for a time that carries one, and none for plain local
    // time, hence the conversion. A zero offset comes out as "Z", which is replaced below.
    QString text = time.toOffsetFromUtc(offset).toString(Qt::ISODate);
    if (text.endsWith(u'Z')) {
        text.chop(1);
        text += QStringLiteral("+00:00");
    }
    return text;
}

// Keeps one decimal, so a record read back may differ by up to 50 ms: 83456 ms is written "83.5"
// and read as 83500 ms.
QString secondsField(std::chrono::milliseconds elapsed)
{
    return QString::number(double(elapsed.count()) / 1000.0, 'f', 1);
}

QString verdictOf(const ExamRecord& record)
{
    if (record.status != ExamRecord::Status::Completed)
        return QString();
    return verdictField(record.passed);
}

// The titles of the columns from `first` to `last`, joined as the header
// joins them.
QByteArray titles(RecordColumn first, RecordColumn last)
{
    QStringList line;
    for (int k = int(first); k <= int(last); ++k)
        line.append(columnTitle(RecordColumn(k)));
    return line.join(u',').toUtf8();
}

// The cells of an answers field, "\\" taking the next character as it is
// and a cell of a lone "X" as written read as a blank; nothing unless there
// are exactly 150.
std::optional<QStringList> answersFromField(const QString& field)
{
    QStringList answers;
    answers.reserve(exam::cellCount);
    QString cell;
    bool escaped = false;  // a character of the cell was taken after a "\\"
    const auto endCell = [&] {
        answers.append(!escaped && cell == u"X" ? QString() : cell);
        cell.clear();
        escaped = false;
    };
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c == u'\\' && i + 1 < field.size()) {
            cell += field[++i];
            escaped = true;
        } else if (c == u'|') {
            endCell();
        } else {
            cell += c;
        }
    }
    endCell();
    if (answers.size() != exam::cellCount)
        return std::nullopt;
    return answers;
}

// An earlier version wrote a typed "X" as a blank, "X": where the row's
// count of right cells is more than its board scores, the blanks under an
// "X" prompt make up the difference, taken to be the first of them, since a
// candidate types in order (exact when there is one, or all were typed). A
// row this version wrote always scores its count, and is left as it is.
void restoreTypedXs(QStringList& answers, const QString& expected, int hits)
{
    QList<qsizetype> blanksUnderX;
    exam::Answers cells;
    for (qsizetype k = 0; k < exam::cellCount; ++k) {
        cells[k] = answers[k];
        if (answers[k].isEmpty() && expected[k] == u'X')
            blanksUnderX.append(k);
    }
    if (blanksUnderX.isEmpty())
        return;
    const int missing = hits - exam::score(cells, expected).hits;
    if (missing <= 0 || missing > blanksUnderX.size())
        return;
    for (int k = 0; k < missing; ++k)
        answers[blanksUnderX[k]] = QStringLiteral("X");
}

std::optional<QDateTime> timeFromField(const QString& field)
{
    const QDateTime time = QDateTime::fromString(field, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// Accepts 0 to `most`, both included. An empty, non-numeric or overflowing field fails in toInt
// and gives nothing.
std::optional<int> countFromField(const QString& field, int most)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    if (!ok || value < 0 || value > most)
        return std::nullopt;
    return value;
}

// The text of one field of `record`.
QString fieldOf(const ExamRecord& record, RecordColumn column)
{
    switch (column) {
    case RecordColumn::Ended:
        return timeField(record.ended);
    case RecordColumn::Candidate:
        return record.candidate;
    case RecordColumn::PassagePath:
        return record.passagePath;
    case RecordColumn::Offset:
        return QString::number(record.offset);
    case RecordColumn::Expected:
        return record.expected;
    case RecordColumn::Answers:
        return answersField(record.answers);
    case RecordColumn::Hits:
        return QString::number(record.hits);
    case RecordColumn::Speed:
        return QString::number(record.speed);
    case RecordColumn::Verdict:
        return verdictOf(record);
    case RecordColumn::Started:
        return timeField(record.started);
    case RecordColumn::Seconds:
        return secondsField(record.elapsed);
    case RecordColumn::Status:
        return statusField(record.status);
    case RecordColumn::Seat:
        return record.seat;
    case RecordColumn::Version:
        return record.version;
    case RecordColumn::Notes:
        return record.notes;
    case RecordColumn::ExamId:
        return record.examId.toString(QUuid::WithoutBraces);
    }
    return QString();
}

}  // namespace

// Data, not words to translate: every results file and server holds these,
// and every version reads them back.
QString verdictField(bool passed) { return passed ? QStringLiteral("合格") : QStringLiteral("不合格"); }

QString statusField(ExamRecord::Status status)
{
    switch (status) {
    case ExamRecord::Status::Completed:
        return QStringLiteral("完成");
    case ExamRecord::Status::Abandoned:
        return QStringLiteral("中止");
    case ExamRecord::Status::Interrupted:
        return QStringLiteral("中斷");
    }
    return QString();
}

std::optional<bool> passedOfField(QStringView verdict)
{
    for (const bool passed : {true, false}) {
        if (verdict == verdictField(passed))
            return passed;
    }
    return std::nullopt;
}

std::optional<ExamRecord::Status> statusOfField(QStringView status)
{
    using Status = ExamRecord::Status;
    for (const Status known : {Status::Completed, Status::Abandoned, Status::Interrupted}) {
        if (status == statusField(known))
            return known;
    }
    return std::nullopt;
}

QByteArray csvHeader()
{
    static const QByteArray header = titles(RecordColumn::Ended, RecordColumn::ExamId) + "\r\n";
    return header;
}

QByteArray earlierCsvHeader()
{
    // Its columns were the first nine of today's, up to the verdict.
    static const QByteArray header = titles(RecordColumn::Ended, RecordColumn::Verdict);
    return header;
}

std::optional<ExamRecord> recordFromFields(const QStringList& fields, BoardReading board, RecordColumn* wrong)
{
    using enum RecordColumn;
    if (fields.size() != recordColumnCount)
        return std::nullopt;
    const auto refuse = [wrong](RecordColumn column) -> std::optional<ExamRecord> {
        if (wrong != nullptr)
            *wrong = column;
        return std::nullopt;
    };
    ExamRecord record;
    const std::optional<QDateTime> ended = timeFromField(field(fields, Ended));
    if (!ended)
        return refuse(Ended);
    const std::optional<int> offset = countFromField(field(fields, Offset), std::numeric_limits<int>::max());
    if (!offset)
        return refuse(Offset);
    const QString& expected = field(fields, Expected);
    if (expected.size() != exam::cellCount)
        return refuse(Expected);
    const std::optional<int> hits = countFromField(field(fields, Hits), exam::cellCount);
    if (!hits)
        return refuse(Hits);
    const std::optional<int> speed = countFromField(field(fields, Speed), exam::cellCount);
    if (!speed)
        return refuse(Speed);
    // A completed exam has a verdict; any other has none.
    const std::optional<ExamRecord::Status> status = statusOfField(field(fields, Status));
    const std::optional<bool> passed = passedOfField(field(fields, Verdict));
    if (status && (*status == ExamRecord::Status::Completed ? !passed : !field(fields, Verdict).isEmpty()))
        return refuse(Verdict);
    const std::optional<QDateTime> started = timeFromField(field(fields, Started));
    if (!started)
        return refuse(Started);
    bool secondsOk = false;
    const double seconds = field(fields, Seconds).toDouble(&secondsOk);
    if (!secondsOk || !(seconds >= 0.0))
        return refuse(Seconds);
    if (!status)
        return refuse(Status);
    if (!isExamIdField(field(fields, ExamId).toLatin1()))
        return refuse(ExamId);
    if (board == BoardReading::Read) {
        std::optional<QStringList> answers = answersFromField(field(fields, Answers));
        if (!answers)
            return refuse(Answers);
        restoreTypedXs(*answers, expected, *hits);
        record.expected = expected;
        record.answers = std::move(*answers);
    }
    record.ended = *ended;
    record.candidate = field(fields, Candidate);
    record.passagePath = field(fields, PassagePath);
    record.offset = *offset;
    record.hits = *hits;
    record.speed = *speed;
    record.passed = passed.value_or(false);
    record.started = *started;
    record.elapsed = std::chrono::milliseconds(qRound64(seconds * 1000.0));
    record.status = *status;
    record.seat = field(fields, Seat);
    record.version = field(fields, Version);
    record.notes = field(fields, Notes);
    record.examId = QUuid::fromString(field(fields, ExamId));
    return record;
}

// Accepts the form toString(QUuid::WithoutBraces) writes: 36 characters, lower-case hex digits in
// groups of 8-4-4-4-12. Upper-case digits are refused.
bool isExamIdField(QByteArrayView field)
{
    if (field.size() != 36)
        return false;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

void appendCsvField(QByteArray& row, const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // The mark goes on before the quoting, so it lands inside the quotes: =1,2 is written "'=1,2".
    // csvRowFields undoes the two in reverse order.
    if (needsTextMark(text))
        bytes.prepend('\'');
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') && !bytes.contains('\n')) {
        row += bytes;
        return;
    }
    row += '"';
    // Going byte by byte is sound in UTF-8, where no byte of a multi-byte character equals an
    // ASCII quote.
    for (const char byte : bytes) {
        if (byte == '"')
            row += '"';
        row += byte;
    }
    row += '"';
}

QStringList recordFields(const ExamRecord& record)
{
    Q_ASSERT(record.answers.size() == exam::cellCount);
    QStringList fields;
    fields.reserve(recordColumnCount);
    for (int k = 0; k < recordColumnCount; ++k)
        fields.append(fieldOf(record, RecordColumn(k)));
    return fields;
}

QByteArray csvRow(const ExamRecord& record)
{
    QByteArray row;
    row.reserve(1024);
    const QStringList fields = recordFields(record);
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (k > 0)
            row += ',';
        appendCsvField(row, fields[k]);
    }
    row += "\r\n";
    return row;
}

std::optional<QStringList> csvRowFields(QByteArrayView row, RowFault* fault)
{
    // A row is whole with its line end: one without is cut short.
    if (!row.endsWith('\n')) {
        if (fault != nullptr)
            *fault = {.kind = RowFault::Kind::Cut};
        return std::nullopt;
    }
    std::optional<QStringList> fields = ResultsRows::fields(row, fault);
    if (fields && fields->size() != recordColumnCount) {
        if (fault != nullptr)
            *fault = {.kind = RowFault::Kind::FieldCount, .fields = int(fields->size())};
        return std::nullopt;
    }
    return fields;
}

}  // namespace records
