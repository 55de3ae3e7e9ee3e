// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QBuffer>
#include <QPdfWriter>
#include <QSaveFile>
#include <QString>

// A PDF the program writes (a result slip, a summary): painted through
// writer() into memory, then written whole at commit(), or not at all, with
// its text maps giving back the characters printed (withUnifiedIdeographs()).
// A PDF that Qt's writer no longer lays out as this knows is written as it
// is, with a warning: the page matters more than its copied text.
class PdfFile {
public:
    explicit PdfFile(const QString& path);
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Opens the file to be written; false and errorString() when it cannot be.
    bool open();
    // Where the pages are painted; the painter on it must have ended before commit().
    QPdfWriter& writer() { return writer_; }
    // Puts the text maps right and writes the file in place of any there;
    // false and errorString() when it cannot be written, the file then left
    // as it was.
    bool commit();
    QString errorString() const { return file_.errorString(); }

    // The PDF a QPrinter printed to the file `path` put right as commit()
    // does; false and `error` (why) when it cannot be read or written.
    static bool putRight(const QString& path, QString& error);

private:
    QSaveFile file_;
    QBuffer buffer_;
    QPdfWriter writer_;
};
