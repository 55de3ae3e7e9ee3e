// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "window/announcer.h"
#include "window/answer_cell.h"
#include "window/exam_window.h"
#include "window/input_router.h"
#include "window/prompt_row.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The window's controls as a test or a benchmark reaches them: by the object
// names the window gives them. A name not found is a fatal error.
class WindowParts {
public:
    explicit WindowParts(const ExamWindow& window) : window_(window) {}

    QPushButton* startButton() const { return find<QPushButton>(QStringLiteral("start")); }
    QPushButton* printButton() const { return find<QPushButton>(QStringLiteral("print")); }
    QLineEdit* resultBox() const { return find<QLineEdit>(QStringLiteral("result")); }
    QLineEdit* verdictBox() const { return find<QLineEdit>(QStringLiteral("verdict")); }
    QLabel* timeCaption() const { return find<QLabel>(QStringLiteral("timeCaption")); }
    QLineEdit* clockBox() const { return find<QLineEdit>(QStringLiteral("clock")); }
    Announcer* announcer() const { return find<Announcer>(QStringLiteral("announcer")); }
    PromptRow* promptRow(int row) const { return find<PromptRow>(QStringLiteral("prompts %1").arg(row)); }
    // The prompt over a cell: its row and its place in the row.
    struct Prompt {
        PromptRow* row;
        int column;
        QString text() const { return row->text(column); }
        // Where it is drawn, in the row's parent.
        QRect geometry() const { return row->promptRect(column).translated(row->pos()); }
    };
    Prompt prompt(int cell) const { return {promptRow(cell / exam::columnCount), cell % exam::columnCount}; }
    AnswerCell* cell(int cell) const { return find<AnswerCell>(QStringLiteral("cell %1").arg(cell)); }
    InputRouter& input() const { return *find<InputRouter>(QStringLiteral("input")); }

private:
    template <typename T>
    T* find(const QString& name) const
    {
        T* found = window_.findChild<T*>(name);
        if (!found)
            qFatal("the window has no %s named \"%s\"", T::staticMetaObject.className(), qPrintable(name));
        return found;
    }

    const ExamWindow& window_;
};
