// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "window/prompt_row.h"

#include <QAccessibleWidget>

#include <array>

// What a screen reader sees of a row of prompts: the row itself, as a plain
// widget is seen, with its prompts for children, in order, each an
// AccessiblePrompt. A prompt's interface is made when first asked for, and
// deleted with the row's.
class AccessiblePromptRow final : public QAccessibleWidget {
public:
    explicit AccessiblePromptRow(PromptRow* row);
    ~AccessiblePromptRow() override;

    // Has Qt make this interface for every prompt row; once for the program.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    PromptRow* row() const;

    mutable std::array<QAccessible::Id, PromptRow::prompts> prompts_{};  // 0: not made yet
};
