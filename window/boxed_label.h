// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>

// A label drawn exactly as a read-only line edit holding its text. The top
// bar's time caption looks like the text boxes beside it, yet is a label: a
// screen reader then reads it as the clock's label (its buddy), not as one
// more text box.
class BoxedLabel : public QLabel {
    Q_OBJECT
public:
    explicit BoxedLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
