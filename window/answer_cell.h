// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QInputMethodEvent>
#include <QLineEdit>

// One answer cell. Locked means read-only: the cell still takes the focus
// and raises its key events, and the program's own writes succeed, but it
// takes no input-method text.
//
// The cell hands its keys, input-method events and clicks to its handler,
// which decides what becomes of them and calls back the line edit's own
// handling below, in whichever cell the key rules say.
class AnswerCell : public QLineEdit {
    Q_OBJECT
public:
    class Handler {
    public:
        virtual void keyPressed(AnswerCell& cell, QKeyEvent* event) = 0;
        virtual void inputMethodReceived(AnswerCell& cell, QInputMethodEvent* event) = 0;
        virtual void pressed(AnswerCell& cell) = 0;
        // Tab or Backtab is about to take the focus out of the cell.
        virtual void leaving(AnswerCell& cell) = 0;

    protected:
        ~Handler() = default;
    };

    AnswerCell(int index, Handler& handler, QWidget* parent);

    int index() const { return index_; }

    // Replaces the text as an edit (select all, insert), which never resets
    // the input method; setText does while a composition shows in the cell.
    // Works while locked.
    void replaceText(const QString& text);
    // Inserts committed text at the caret, as the input method would;
    // nothing when locked.
    void insertCommitted(const QString& text);
    // Removes the text an input-method commit replaces, relative to the caret.
    void removeReplaced(int start, int length);
    // Shows a composition in the cell, or with an empty text clears it.
    void showPreedit(const QString& text, const QList<QInputMethodEvent::Attribute>& attributes = {});
    // The line edit's own handling of a key.
    void editKey(QKeyEvent* event);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Handler& handler_;
    int index_;
};
