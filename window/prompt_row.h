// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/board.h"

#include <QWidget>

#include <array>

// One row of the board's prompts, drawn by one widget: each prompt a box of
// its own, `size` wide at every `pitch` pixels, as a framed label draws it
// (the background filled, a plain one-pixel box in the text's colour, the
// text centred), in the row's font and palette (QPalette::Window,
// QPalette::WindowText). The gaps between the boxes are left undrawn.
//
// A screen reader finds each prompt as the label it looks like
// (AccessiblePrompt, children of the row's own interface, in order), and
// hears each change of its text as a label's name change.
class PromptRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int prompts = exam::columnCount;

    PromptRow(QSize size, int pitch, QWidget* parent);

    QString text(int column) const { return texts_[column]; }
    // Shows `text` in the prompt at `column`, painted by the next turn of
    // the event loop.
    void setText(int column, const QString& text);
    // Where the prompt at `column` is drawn, in the row's coordinates.
    QRect promptRect(int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize promptSize_;
    int pitch_;
    std::array<QString, prompts> texts_;
};
