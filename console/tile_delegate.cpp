// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/tile_delegate.h"

#include "console/room_model.h"
#include "console/tile_state.h"

#include <QPainter>

namespace {

// Draws a seat's tile from what the model gives for its index: the state picks the box's colour
// and the list of lines its text. The geometry and fonts are static functions that paint() itself
// uses, so anything else that asks them gets the same places as the drawing. Sizes are fixed
// pixels, whatever the view's font.
constexpr int margin = 6;
constexpr int lineHeight = 20;

// Colours a black-and-white reading does not need: the state is in words too.
QColor stateColour(TileState state)
{
    switch (state) {
    case TileState::Connected:
        return QColor(0xee, 0xee, 0xee);
    case TileState::SignedIn:
        return QColor(0xdd, 0xea, 0xf7);
    case TileState::Sitting:
        return QColor(0xfd, 0xf3, 0xc8);
    case TileState::Completed:
        return QColor(0xd9, 0xf0, 0xd9);
    case TileState::Abandoned:
        return QColor(0xe6, 0xd9, 0xf0);
    case TileState::Offline:
        break;
    }
    return QColor(0xf6, 0xc9, 0xc9);
}

}  // namespace

// The height is 2 * 6 + 4 * 20 = 92 pixels, so it follows lineCount.
QSize TileDelegate::tileSize() { return {164, 2 * margin + lineCount * lineHeight}; }

QRect TileDelegate::lineRect(const QRect& tile, int line)
{
    const QRect inner = tile.adjusted(margin, margin, -margin, -margin);
    return {inner.left(), inner.top() + line * lineHeight, inner.width(), lineHeight};
}

QFont TileDelegate::lineFont(const QFont& font, int line)
{
    QFont lineFont = font;
    lineFont.setPixelSize(14);
    lineFont.setBold(line == 0);
    return lineFont;
}

void TileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto state = TileState(index.data(RoomModel::StateRole).toInt());
    const QStringList lines = index.data(RoomModel::LinesRole).toStringList();
    const QRect tile = tileRect(option.rect);
    // The view uses one painter for all its items, so pen, brush and font have to be put back by
    // the restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(stateColour(state));
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->setPen(QPen(selected ? option.palette.highlight().color() : QColor(0x88, 0x88, 0x88), selected ? 3 : 1));
    painter->drawRoundedRect(tile, 6, 6);
    painter->setPen(Qt::black);
    // Bounded by both counts: a short list draws fewer lines, and a longer one does not run out of
    // the box.
    for (int line = 0; line < lines.size() && line < lineCount; ++line) {
        painter->setFont(lineFont(option.font, line));
        painter->drawText(lineRect(tile, line), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[line]);
    }
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->setPen(QPen(Qt::black, 1, Qt::DashLine));
        // The brush still holds the state's colour, and would fill the focus frame over the text
        // just drawn.
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(tile.adjusted(3, 3, -3, -3), 4, 4);
    }
    painter->restore();
}

QSize TileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return tileSize(); }
