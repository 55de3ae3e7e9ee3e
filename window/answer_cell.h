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
//
// Every answer is typed: the line edit's own ways of bringing text in (the
// paste keys, the undo and redo keys, a middle click's paste of the X
// selection, a drop) are refused here, the cell, its caret and the focus
// left as they were, and the handler told. So is a write through the
// accessibility interface (AccessibleLineEdit), which changes nothing.
//
// A cell holding more than one character shows them all, in a smaller font
// that fits them into the cell, so that nothing that counts scrolls out of
// sight; one character shows in the board's font.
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
        // A paste, an undo or redo, or a drop was refused.
        virtual void pasteRefused(AnswerCell& cell) = 0;
        // A write through the accessibility interface was refused.
        virtual void accessibleWriteRefused(AnswerCell& cell) = 0;

    protected:
        ~Handler() = default;
    };

    AnswerCell(int index, Handler& handler, QWidget* parent);

    int index() const { return index_; }

    // Where replaceText leaves the caret of a cell without the focus: after
    // the text, as typing leaves it; or, in a blank (empty, or a lone space
    // as typed), where it stood, which tells a screen reader of no caret
    // move at all: for a cell about to be locked, as the time-out's marks.
    enum class Caret { AfterText, Unmoved };

    // Replaces the text, telling a screen reader only what changed (one
    // removal, insertion or both, and the caret's move), and never resetting
    // the input method: in the focused cell, or one showing a composition,
    // setText would, so there it is an edit (select all, insert), which also
    // tells of a selection and moves the caret. Works while locked.
    void replaceText(const QString& text, Caret caret = Caret::AfterText);
    // Inserts committed text at the caret, as the input method would;
    // nothing when locked.
    void insertCommitted(const QString& text);
    // Removes the text an input-method commit replaces, relative to the caret.
    void removeReplaced(int start, int length);
    // Shows a composition in the cell, or with an empty text clears it.
    void showPreedit(const QString& text, const QList<QInputMethodEvent::Attribute>& attributes = {});
    // The line edit's own handling of a key.
    void editKey(QKeyEvent* event);
    // Tells the handler of a write through the accessibility interface,
    // which that interface refused.
    void refuseAccessibleWrite() { handler_.accessibleWriteRefused(*this); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fitText();

    Handler& handler_;
    int index_;
    bool showsPreedit_ = false;
};
