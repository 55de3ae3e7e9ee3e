// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/boxed_label.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The text's distance from the contents' sides in a line edit (Qt's own,
// QLineEditPrivate::horizontalMargin).
constexpr int lineEditMargin = 2;

}  // namespace

BoxedLabel::BoxedLabel(QWidget* parent) : QLabel(parent) {}

void BoxedLabel::paintEvent(QPaintEvent*)
{
    // As QLineEdit paints a read-only line edit with a frame, left-aligned
    // and centred vertically, with the caret at the start: a text too long
    // for the box is cut on the right, never on the left.
    QPainter painter(this);
    QStyleOptionFrame panel;
    panel.initFrom(this);
    panel.rect = contentsRect();
    panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    panel.features = QStyleOptionFrame::None;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    painter.setClipRect(contents);
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = qMax(metrics.boundingRect(text()).height(), metrics.height());
    const QRect line(contents.x() + lineEditMargin, contents.y() + (contents.height() - lineHeight + 1) / 2,
                     contents.width() - 2 * lineEditMargin, lineHeight);
    // A text that fits is moved clear of its glyphs' overhang on the left.
    const int overhang = qMax(0, -metrics.minLeftBearing());
    const int used = metrics.horizontalAdvance(text()) + 1 + qMax(0, -metrics.minRightBearing());
    const int left = overhang + used <= line.width() ? overhang : 0;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QPointF(line.x() + left, line.y() + metrics.ascent()), text());
}
