// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/exam_record.h"

#include "exam/board.h"
#include "exam/scoring.h"

#include <limits>

namespace records {

namespace {

// Whether a field is written after a "'": it opens with what a spreadsheet
// takes for the start of a formula (OWASP's list for CSV injection), or with
// a "'" of its own, which then reads back whole.
bool needsTextMark(const QString& text)
{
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
    QString text = time.toOffsetFromUtc(offset).toString(Qt::ISODate);
    if (text.endsWith(u'Z')) {
        text.chop(1);
        text += QStringLiteral("+00:00");
    }
    return text;
}

QString secondsField(std::chrono::milliseconds elapsed)
{
    return QString::number(double(elapsed.count()) / 1000.0, 'f', 1);
}

QString verdictField(const ExamRecord& record)
{
    if (record.status != ExamRecord::Status::Completed)
        return QString();
    return record.passed ? QStringLiteral("合格") : QStringLiteral("不合格");
}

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

std::optional<int> countFromField(const QString& field, int most)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    if (!ok || value < 0 || value > most)
        return std::nullopt;
    return value;
}

}  // namespace

QByteArray csvHeader()
{
    return QStringLiteral("結束時間,考生,題目檔,起點,應輸入,作答,正確字數,每分鐘字數,評定,"
                          "開始時間,實際秒數,狀態,座位,版本,備註,考試編號\r\n")
        .toUtf8();
}

QByteArray earlierCsvHeader()
{
    return QStringLiteral("結束時間,考生,題目檔,起點,應輸入,作答,正確字數,每分鐘字數,評定").toUtf8();
}

std::optional<ExamRecord> recordFromFields(const QStringList& fields, BoardReading board)
{
    if (fields.size() != 16)
        return std::nullopt;
    ExamRecord record;
    const std::optional<QDateTime> ended = timeFromField(fields[0]);
    const std::optional<QDateTime> started = timeFromField(fields[9]);
    const std::optional<int> offset = countFromField(fields[3], std::numeric_limits<int>::max());
    const std::optional<int> hits = countFromField(fields[6], exam::cellCount);
    const std::optional<int> speed = countFromField(fields[7], exam::cellCount);
    bool secondsOk = false;
    const double seconds = fields[10].toDouble(&secondsOk);
    if (!ended || !started || !offset || !hits || !speed || !secondsOk || !(seconds >= 0.0))
        return std::nullopt;
    if (fields[11] == u"完成" && (fields[8] == u"合格" || fields[8] == u"不合格"))
        record.status = ExamRecord::Status::Completed;
    else if (fields[11] == u"中止" && fields[8].isEmpty())
        record.status = ExamRecord::Status::Abandoned;
    else if (fields[11] == u"中斷" && fields[8].isEmpty())
        record.status = ExamRecord::Status::Interrupted;
    else
        return std::nullopt;
    if (!isExamIdField(fields[15].toLatin1()) || fields[4].size() != exam::cellCount)
        return std::nullopt;
    if (board == BoardReading::Read) {
        std::optional<QStringList> answers = answersFromField(fields[5]);
        if (!answers)
            return std::nullopt;
        restoreTypedXs(*answers, fields[4], *hits);
        record.expected = fields[4];
        record.answers = std::move(*answers);
    }
    record.ended = *ended;
    record.candidate = fields[1];
    record.passagePath = fields[2];
    record.offset = *offset;
    record.hits = *hits;
    record.speed = *speed;
    record.passed = fields[8] == u"合格";
    record.started = *started;
    record.elapsed = std::chrono::milliseconds(qRound64(seconds * 1000.0));
    record.seat = fields[12];
    record.version = fields[13];
    record.notes = fields[14];
    record.examId = QUuid::fromString(fields[15]);
    return record;
}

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
    if (needsTextMark(text))
        bytes.prepend('\'');
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') && !bytes.contains('\n')) {
        row += bytes;
        return;
    }
    row += '"';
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
    return {timeField(record.ended),
            record.candidate,
            record.passagePath,
            QString::number(record.offset),
            record.expected,
            answersField(record.answers),
            QString::number(record.hits),
            QString::number(record.speed),
            verdictField(record),
            timeField(record.started),
            secondsField(record.elapsed),
            statusField(record.status),
            record.seat,
            record.version,
            record.notes,
            record.examId.toString(QUuid::WithoutBraces)};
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

std::optional<QStringList> csvRowFields(QByteArrayView row)
{
    static const qsizetype columns = csvHeader().count(',') + 1;
    if (!row.endsWith("\r\n"))
        return std::nullopt;
    row.chop(2);
    QStringList fields;
    qsizetype i = 0;
    while (true) {
        QByteArray field;
        if (i < row.size() && row[i] == '"') {
            // Quoted: a doubled quote stands for one, a single one ends it.
            for (++i;;) {
                const qsizetype quote = row.indexOf('"', i);
                if (quote < 0)
                    return std::nullopt;
                field += row.sliced(i, quote - i);
                i = quote + 1;
                if (i < row.size() && row[i] == '"') {
                    field += '"';
                    ++i;
                    continue;
                }
                break;
            }
        } else {
            const qsizetype start = i;
            for (; i < row.size() && row[i] != ','; ++i) {
                if (row[i] == '"' || row[i] == '\r' || row[i] == '\n')
                    return std::nullopt;
            }
            field = row.sliced(start, i - start).toByteArray();
        }
        // Every text opening with "'" was written with one more.
        if (field.startsWith('\''))
            field.remove(0, 1);
        fields.append(QString::fromUtf8(field));
        if (i == row.size())
            break;
        if (row[i] != ',')
            return std::nullopt;
        ++i;
    }
    if (fields.size() != columns)
        return std::nullopt;
    return fields;
}

}  // namespace records
