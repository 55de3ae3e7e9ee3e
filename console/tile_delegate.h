// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QStyledItemDelegate>

// A seat's tile: its lines (RoomModel::LinesRole) in a box coloured by its
// state, the seat's name in bold; sized for 30 tiles on a screen of 1366 x
// 768 with the window's panels beside them. Nothing is elided: a line that
// does not fit shows as a fault in the tests, not as "...".
class TileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int lineCount = 4;
    static QSize tileSize();

    // The tile drawn for an item of the view at `item`.
    static QRect tileRect(const QRect& item) { return item.adjusted(2, 2, -2, -2); }
    // Where line `line` of a tile drawn in `tile` goes.
    static QRect lineRect(const QRect& tile, int line);
    // The font line `line` is drawn in, from the view's.
    static QFont lineFont(const QFont& font, int line);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
