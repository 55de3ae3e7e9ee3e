// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/prompt_row.h"

#include "window/accessible_prompt_row.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

// Draws a row of framed text boxes in one widget, with no child widget for each. setText() stores
// a text and asks for a repaint of its box alone; paintEvent() later draws, from the stored texts,
// the boxes that the exposed region touches. Both take a box's place from promptRect(), so the
// area marked for repainting is the area drawn.
PromptRow::PromptRow(QSize size, int pitch, QWidget* parent) : QWidget(parent), promptSize_(size), pitch_(pitch)
{
    AccessiblePromptRow::install();
    // No gap follows the last box: three boxes 40 wide at pitch 50 would take 2 * 50 + 40 = 140
    // pixels.
    resize(pitch * (prompts - 1) + size.width(), size.height());
}

QRect PromptRow::promptRect(int column) const { return QRect(QPoint(pitch_ * column, 0), promptSize_); }

void PromptRow::setText(int column, const QString& text)
{
    // An unchanged text causes neither a repaint nor an accessibility event.
    if (texts_[column] == text)
        return;
    // Stored before the event below, so that text() already gives the new text to whoever the
    // event reaches.
    texts_[column] = text;
    update(promptRect(column));
    // As a label tells of its new text. Without a screen reader no
    // interface is made for it.
    if (QAccessible::isActive()) {
        if (QAccessibleInterface* row = QAccessible::queryAccessibleInterface(this)) {
            if (QAccessibleInterface* prompt = row->child(column)) {
                QAccessibleEvent event(prompt, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
}

void PromptRow::paintEvent(QPaintEvent* event)
{
    // Each box as QLabel paints a box-framed, centred, plain-text label with
    // its background filled.
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(QPoint(), promptSize_);
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    frame.frameShape = QFrame::Box;
    for (int column = 0; column < prompts; ++column) {
        const QRect box = promptRect(column);
        if (!event->region().intersects(box))
            continue;
        // The frame's rectangle starts at the origin, so one option serves each box; without the
        // restore the translations would add up.
        painter.save();
        painter.translate(box.topLeft());
        painter.fillRect(frame.rect, palette().brush(QPalette::Window));
        style()->drawControl(QStyle::CE_ShapedFrame, &frame, &painter, this);
        const QString& text = texts_[column];
        // Follows the text's own direction, not the widget's layout direction.
        const int direction = text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
        style()->drawItemText(&painter, frame.rect.adjusted(1, 1, -1, -1), Qt::AlignCenter | direction, palette(),
                              isEnabled(), text, QPalette::WindowText);
        painter.restore();
    }
}
