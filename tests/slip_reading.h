// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/board.h"
#include "printed/result_slip.h"

#include <QImage>
#include <QList>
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

// The text of one page, or of every page when `page` is 0, as a reader
// copies it: compared as it is, since a name pasted from it must be the name.
inline QString pdfText(const QString& pdf, int page = 0)
{
    QStringList arguments;
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return toolOutput(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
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

inline bool isRed(QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }
inline bool isDark(QRgb pixel) { return qGray(pixel) < 128; }

// How many pixels of `area` in `image` pass `test`.
inline int countIn(const QImage& image, const QRect& area, bool (*test)(QRgb))
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

// A cell's answer on an A4 page `image`, inside a wrong cell's red frame and
// the grey edge a page drawn in pixels gives the frame: only the answer's
// own text is there.
inline QRect insideTheFrame(const QImage& image, const QRectF& cell)
{
    const qreal inset = 1.3 * image.width() / 210.0;
    return cell.adjusted(inset, inset, -inset, -inset).toAlignedRect();
}

// The board cells whose answer the slip on page 1 of `pdf` writes in red
// (not merely framed in red); empty when the page cannot be read.
inline QList<int> redCells(const QString& pdf)
{
    const QImage image = pdfPage(pdf, 1, 100, Colours::Full);
    QList<int> cells;
    if (image.isNull())
        return cells;
    const QRectF page(QPointF(0, 0), image.size());
    for (int k = 0; k < exam::cellCount; ++k) {
        // An "x" at 100 dpi has some 13 pure red pixels; a black one none.
        if (countIn(image, insideTheFrame(image, ResultSlip::answerArea(page, k)), isRed) > 5)
            cells.append(k);
    }
    return cells;
}
