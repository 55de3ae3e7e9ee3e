// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printed/pdf_file.h"

#include "printed/pdf_text_map.h"

#include <QFile>

namespace {

// Passes a finished PDF through withUnifiedIdeographs() and saves the result through a QSaveFile.
// Pages painted by the writer gather in a memory buffer, which commit() corrects as a whole before
// anything reaches the file. The static putRight() does the same for a PDF already on disk,
// reading it in full first.
QByteArray putRight(const QByteArray& pdf, const QString& path)
{
    std::optional<QByteArray> right = withUnifiedIdeographs(pdf);
    if (right)
        return *std::move(right);
    qWarning("kestrand: %s: the PDF's text maps are not laid out as expected, and are left as written",
             qPrintable(path));
    return pdf;
}

}  // namespace

PdfFile::PdfFile(const QString& path) : file_(path), writer_(&buffer_) { buffer_.open(QIODevice::WriteOnly); }

bool PdfFile::open() { return file_.open(QIODevice::WriteOnly); }

bool PdfFile::commit()
{
    const QByteArray pdf = ::putRight(buffer_.data(), file_.fileName());
    // A short write stops before file_.commit(), so the file in place is not replaced.
    return file_.write(pdf) == pdf.size() && file_.commit();
}

bool PdfFile::putRight(const QString& path, QString& error)
{
    QFile printed(path);
    if (!printed.open(QIODevice::ReadOnly)) {
        error = printed.errorString();
        return false;
    }
    const QByteArray pdf = printed.readAll();
    printed.close();
    const QByteArray right = ::putRight(pdf, path);
    // Nothing changed, so the file is not written again.
    if (right == pdf)
        return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(right) != right.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
