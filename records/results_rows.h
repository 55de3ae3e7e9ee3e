// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/row_fault.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <functional>
#include <optional>

namespace records {

// A results file read from its first byte, as this program writes it and as
// a spreadsheet saves it back: with the byte-order mark or without, CRLF or
// LF line ends, every field quoted or only those that must be. Every reader
// of a results file's rows (the summary, the slips, the appender's checks)
// reads them through this, so that all of them take the same files.
//
// The first line is the header, told apart as this program's, an earlier
// version's or another file's by its fields; the rows after this program's
// header are given one at a time, with the line each starts on, so that a
// file of a whole year is never held whole.
//
// Another CSV file the program reads (a sitting's roster) is read the same
// way, its first line a row like the others.
class ResultsRows {
public:
    enum class FirstLine {
        Header,  // the results file's header, told apart
        Row,     // a row, given to `take`: header() is Ours from the start
    };
    explicit ResultsRows(FirstLine first = FirstLine::Header)
        : header_(first == FirstLine::Row ? Header::Ours : Header::Unread)
    {
    }

    enum class Header {
        Unread,   // no whole first line yet; after finish(), an empty file
        Ours,     // this program's columns
        Earlier,  // the columns of an earlier version, fewer
        Foreign,  // anything else: another program's file
    };
    // A row, its line end included (none for a last row cut short), and
    // the line of the file it starts on, the header's being 1.
    using Take = std::function<void(QByteArrayView row, qint64 line)>;

    // The file's next bytes. Rows after a header not this program's are
    // passed over.
    void feed(QByteArrayView bytes, const Take& take = {});
    // At the file's end: what follows the last line end, a row cut short,
    // is given to `take` too.
    void finish(const Take& take = {});

    Header header() const { return header_; }
    // Whether the file opens with the byte-order mark.
    bool byteOrderMark() const { return byteOrderMark_; }
    // The header's line end, "\r\n" or "\n": the file's own, which the
    // rows appended to it keep.
    const QByteArray& lineEnd() const { return lineEnd_; }
    // Whether the bytes taken so far end inside a quoted field.
    bool insideQuotes() const { return quoted_; }

    // The fields of one row, however many: quoting undone (a doubled quote
    // being one), one "'" dropped from a field that opens with it (the mark
    // the program writes before text a spreadsheet would take for a
    // formula), one line end ("\r\n" or "\n") taken off. Nothing when the row
    // cannot be split into fields, and `fault`, when given, says why.
    static std::optional<QStringList> fields(QByteArrayView row, RowFault* fault = nullptr);

private:
    void readHeader(QByteArrayView line);

    QByteArray pending_;  // the bytes of a row not yet ended
    Header header_ = Header::Unread;
    bool quoted_ = false;
    bool byteOrderMark_ = false;
    QByteArray lineEnd_ = QByteArrayLiteral("\r\n");
    qint64 line_ = 1;  // the line the pending row starts on
};

}  // namespace records
