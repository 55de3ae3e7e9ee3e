// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/results_rows.h"

#include "records/exam_record.h"

namespace records {

namespace {

const QByteArrayView mark("\xEF\xBB\xBF");

// Far longer than the header, however quoted: a first line longer than this
// is not the header, and is never held whole.
constexpr qsizetype longestHeader = 64 * 1024;

}  // namespace

void ResultsRows::feed(QByteArrayView bytes, const Take& take)
{
    if (header_ == Header::Earlier || header_ == Header::Foreign)
        return;
    qsizetype start = 0;  // of the bytes not yet in a row or pending_
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        if (byte == '"') {
            quoted_ = !quoted_;
            continue;
        }
        if (byte != '\n' || quoted_)
            continue;
        QByteArrayView row = bytes.sliced(start, i + 1 - start);
        if (!pending_.isEmpty()) {
            pending_.append(row);
            row = pending_;
        }
        const qint64 line = line_;
        line_ += row.count('\n');
        if (header_ == Header::Unread) {
            readHeader(row);
            if (header_ != Header::Ours) {
                pending_.clear();
                return;
            }
        } else if (take) {
            take(row, line);
        }
        pending_.clear();
        start = i + 1;
    }
    pending_.append(bytes.sliced(start));
    if (header_ == Header::Unread && pending_.size() > longestHeader) {
        header_ = Header::Foreign;
        pending_.clear();
    }
}

void ResultsRows::finish(const Take& take)
{
    if (header_ == Header::Unread) {
        // A first line without a line end is not taken for the header: a
        // file cut in it, or another program's one line.
        if (!pending_.isEmpty())
            header_ = Header::Foreign;
    } else if (header_ == Header::Ours && !pending_.isEmpty() && take) {
        take(QByteArrayView(pending_), line_);
    }
    pending_.clear();
}

void ResultsRows::readHeader(QByteArrayView line)
{
    byteOrderMark_ = line.startsWith(mark);
    if (byteOrderMark_)
        line = line.sliced(mark.size());
    lineEnd_ = line.endsWith("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    // The titles as the program writes them, however quoted since.
    static const QStringList ours = fields(csvHeader()).value_or(QStringList());
    static const QStringList earlier = fields(earlierCsvHeader()).value_or(QStringList());
    const std::optional<QStringList> titles = fields(line);
    if (titles == ours)
        header_ = Header::Ours;
    else if (titles == earlier)
        header_ = Header::Earlier;
    else
        header_ = Header::Foreign;
}

std::optional<QStringList> ResultsRows::fields(QByteArrayView row, RowFault* fault)
{
    const auto refuse = [fault](RowFault::Kind kind) -> std::optional<QStringList> {
        if (fault != nullptr)
            *fault = {.kind = kind};
        return std::nullopt;
    };
    if (row.endsWith('\n'))
        row.chop(row.endsWith("\r\n") ? 2 : 1);
    QStringList fields;
    qsizetype i = 0;
    while (true) {
        QByteArray field;
        if (i < row.size() && row[i] == '"') {
            // Quoted: a doubled quote stands for one, a single one ends it.
            for (++i;;) {
                const qsizetype quote = row.indexOf('"', i);
                if (quote < 0)
                    return refuse(RowFault::Kind::Cut);
                field += row.sliced(i, quote - i);
                i = quote + 1;
                if (i < row.size() && row[i] == '"') {
                    field += '"';
                    ++i;
                    continue;
                }
                break;
            }
            if (i < row.size() && row[i] != ',')
                return refuse(RowFault::Kind::AfterQuote);
        } else {
            const qsizetype start = i;
            for (; i < row.size() && row[i] != ','; ++i) {
                if (row[i] == '"' || row[i] == '\r' || row[i] == '\n')
                    return refuse(RowFault::Kind::StrayQuote);
            }
            field = row.sliced(start, i - start).toByteArray();
        }
        // Every text opening with "'" was written with one more.
        if (field.startsWith('\''))
            field.remove(0, 1);
        fields.append(QString::fromUtf8(field));
        if (i == row.size())
            break;
        ++i;  // the comma
    }
    return fields;
}

}  // namespace records
