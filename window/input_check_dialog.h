// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "window/answer_cell.h"

#include <QDialog>

class QLabel;
class Announcer;

// Before the first exam: one field asks for 中文, typed through the input
// method, which shows that the input method is on before the clock runs. Only
// committed text counts, never a composition still open; the field is an
// answer cell, so a paste, an undo, a drop or a write through the
// accessibility interface is refused as in the board, and said to be. Latin letters typed there get a hint to switch
// the input method on. Once the field holds 中文 the dialog says passed() and closes itself; Escape or 取消 rejects it.
// Its parts carry object names ("field", "hint", "announcer") by which tests find them.
class InputCheckDialog final : public QDialog, public AnswerCell::Handler {
    Q_OBJECT
public:
    explicit InputCheckDialog(QWidget* parent);

    void keyPressed(AnswerCell& cell, QKeyEvent* event) override;
    void inputMethodReceived(AnswerCell& cell, QInputMethodEvent* event) override;
    void pressed(AnswerCell& cell) override;
    void leaving(AnswerCell& cell) override;
    void pasteRefused(AnswerCell& cell) override;
    void accessibleWriteRefused(AnswerCell& cell) override;

signals:
    // The field holds 中文, committed by the input method. Emitted once.
    void passed();

private:
    // Shows `hint` under the field and has a screen reader say it, once for
    // each change.
    void showHint(const QString& hint);

    AnswerCell* field_;
    QLabel* hint_;
    Announcer* announcer_;
    bool passed_ = false;
};
