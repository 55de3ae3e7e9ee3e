// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printed/page_tables.h"

#include "fonts/fonts.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QPdfWriter>

namespace {

// A line of text across the page at `top`, elided when longer; its height.
qreal paintLine(QPainter& painter, const QString& text, const QFont& font, qreal top, qreal width)
{
    painter.setFont(font);
    // Measured on the painter's own device, so that the height comes out in the units the page is
    // painted in.
    const QFontMetricsF metrics(font, painter.device());
    const qreal height = metrics.height() * 1.3;
    painter.drawText(QRectF(0, top, width, height), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text, Qt::ElideMiddle, width));
    return height;
}

// One row of a table, each text elided to its column.
void paintRow(QPainter& painter, const PageTables::Table& table, const QStringList& texts, qreal top, qreal width,
              qreal height)
{
    // The metrics come from the font set on the painter, so the caller sets the header's or the
    // table's font before calling this.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal padding = metrics.height() / 4;
    qreal left = 0;
    // `texts` and the table's alignments are read by the same index as its shares, so each needs
    // at least as many items.
    for (qsizetype k = 0; k < table.shares.size(); ++k) {
        const qreal columnWidth = table.shares[k] * width;
        const QRectF cell(left + padding, top, columnWidth - 2 * padding, height);
        // A note is one line in the table.
        const QString text = QString(texts[k]).replace(u'\n', u' ');
        painter.drawText(cell, int(table.alignments[k] | Qt::AlignVCenter),
                         metrics.elidedText(text, Qt::ElideRight, cell.width()));
        left += columnWidth;
    }
}

}  // namespace

// Keeps only a pointer to the model, which must outlive the table. The model is read again for its
// rows when paint() runs, while titles and alignments are taken now, one for each share.
PageTables::Table PageTables::tableOf(const QAbstractItemModel& model, const QList<qreal>& shares)
{
    Table table{&model, shares, {}, {}};
    for (int k = 0; k < shares.size(); ++k) {
        table.titles << model.headerData(k, Qt::Horizontal).toString();
        const QVariant alignment = model.data(model.index(0, k), Qt::TextAlignmentRole);
        // Only the horizontal part is kept, since paintRow() adds its own vertical centring; a
        // model that gives no alignment gets the left.
        table.alignments << (alignment.isValid() ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask
                                                 : Qt::Alignment(Qt::AlignLeft));
    }
    return table;
}

// Measures everything first, runs the tables once without painting to learn the page count, and
// only then begins the painter, paints the title, lines and head, and runs the tables again.
bool PageTables::paint(QPdfWriter& writer, const QString& title, const QStringList& lines, qreal headHeight,
                       const HeadPainter& paintHead, const QList<Table>& tables, const QString& empty)
{
    const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
    const QFont titleFont = pageFont(16, true);
    const QFont textFont = pageFont(10);
    const QFont headerFont = pageFont(9, true);
    const QFont tableFont = pageFont(9);
    const QFont footerFont = pageFont(8);
    // Fonts are measured on the writer itself, because the painter has not begun yet.
    const qreal rowHeight = QFontMetricsF(tableFont, &writer).height() * 1.4;
    const qreal footerHeight = QFontMetricsF(footerFont, &writer).height() * 2;
    // Foretells where the head will end, plus one row of space. The 1.3 has to match the one in
    // paintLine(), or the tables would overlap the head or drift away from it.
    const qreal tablesTop = QFontMetricsF(titleFont, &writer).height() * 1.3
                            + QFontMetricsF(textFont, &writer).height() * 1.3 * lines.size() + headHeight + rowHeight;
    const qreal bottom = area.height() - footerHeight;
    const qreal width = area.width();

    QPainter painter;
    // The tables flow down the pages below the head, each under its header
    // again on every page it reaches: laid out once to count the pages, so
    // that every footer can give their number, then painted.
    int pageCount = 1;
    // Both passes must break pages at the same places, so `top` and `page` move whether or not
    // `painting` is set; only drawing and writer calls depend on it.
    const auto flow = [&](bool painting) {
        int page = 1;
        qreal top = tablesTop;
        const auto paintFooter = [&] {
            painter.setFont(footerFont);
            painter.drawText(QRectF(0, bottom, width, footerHeight), Qt::AlignCenter,
                             tr("第 %1 頁，共 %2 頁").arg(page).arg(pageCount));
        };
        const auto newPage = [&] {
            if (painting) {
                // The footer goes on the page being left, before the writer moves on and while
                // `page` is still its number.
                paintFooter();
                if (!writer.newPage())
                    return false;
            }
            ++page;
            top = 0;
            return true;
        };
        const auto paintHeader = [&](const Table& table) {
            if (painting) {
                painter.setFont(headerFont);
                paintRow(painter, table, table.titles, top, width, rowHeight);
                painter.drawLine(QLineF(0, top + rowHeight, width, top + rowHeight));
                painter.setFont(tableFont);
            }
            top += rowHeight;
        };
        for (qsizetype t = 0; t < tables.size(); ++t) {
            const Table& table = tables[t];
            if (t > 0)
                top += rowHeight;
            // A header never stands alone at a page's foot.
            if (top + 2 * rowHeight > bottom && !newPage())
                return false;
            paintHeader(table);
            // The line takes the row kept free by the check above; `top` stays put in both passes,
            // so the page count is not affected.
            if (table.model->rowCount() == 0 && painting)
                paintLine(painter, empty, tableFont, top, width);
            for (int row = 0; row < table.model->rowCount(); ++row) {
                if (top + rowHeight > bottom) {
                    if (!newPage())
                        return false;
                    paintHeader(table);
                }
                if (painting) {
                    QStringList texts;
                    for (qsizetype k = 0; k < table.shares.size(); ++k)
                        texts << table.model->data(table.model->index(row, int(k))).toString();
                    paintRow(painter, table, texts, top, width, rowHeight);
                }
                top += rowHeight;
            }
        }
        // newPage() foots only the pages it leaves, so the last one is footed here.
        if (painting)
            paintFooter();
        pageCount = page;
        return true;
    };
    // This pass never asks the writer for a page and so cannot fail, which is why its result is
    // not looked at.
    flow(false);

    if (!painter.begin(&writer))
        return false;
    qreal top = paintLine(painter, title, titleFont, 0, width);
    for (const QString& line : lines)
        top += paintLine(painter, line, textFont, top, width);
    // Calling an empty std::function would throw. The height is left free in any case, as
    // tablesTop already counts it.
    if (paintHead)
        paintHead(painter, QRectF(0, top, width, headHeight));
    const bool painted = flow(true);
    // The painter is ended on failure too, before the caller goes on with the writer.
    painter.end();
    return painted;
}
