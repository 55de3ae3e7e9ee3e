// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A slip's PDF read back as a reader of it sees it, through poppler-utils:
// its text (pdftotext), its pages (pdfinfo) and a page turned into pixels
// (pdftoppm). Each returns nothing (an empty text, 0, a null image) when the
// tool fails, which the tests take for a failure.
inline QString toolOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page, or of every page when `page` is 0. Noto CJK draws
// each Kangxi radical (U+2F00 to U+2FD5) and the ideograph it stands for with
// one glyph, which the PDF maps back to the radical: those are read as the
// ideographs (their compatibility decompositions), as a reader's search does.
inline QString pdfText(const QString& pdf, int page = 0)
{
    QStringList arguments;
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    const QString text = toolOutput(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
    QString read;
    read.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'\u2F00' && c <= u'\u2FD5')
            read += QString(c).normalized(QString::NormalizationForm_KC);
        else
            read += c;
    }
    return read;
}

inline int pdfPages(const QString& pdf)
{
    for (const QString& line : toolOutput(QStringLiteral("pdfinfo"), {pdf}).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return 0;
}

enum class Colours { Full, Grey };

// Page `page` at `dpi` dots per inch, in colour or in grey as a
// black-and-white printer would have it.
inline QImage pdfPage(const QString& pdf, int page, int dpi, Colours colours)
{
    const QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QStringList arguments{QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                          QString::number(dpi),   QStringLiteral("-f"),          QString::number(page),
                          QStringLiteral("-l"),   QString::number(page)};
    if (colours == Colours::Grey)
        arguments << QStringLiteral("-gray");
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), arguments << pdf << prefix);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}
