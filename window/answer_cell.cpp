// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/answer_cell.h"

#include <QKeyEvent>

AnswerCell::AnswerCell(int index, Handler& handler, QWidget* parent)
    : QLineEdit(parent), handler_(handler), index_(index)
{
    // Qt's own focus-on-click would ask the input method to commit an open
    // composition into whichever cell has the focus by then; the handler
    // moves the focus on a click itself (mousePressEvent).
    setFocusPolicy(Qt::TabFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    // A line edit tells a screen reader of its caret's first move even to
    // where it stands: made here, before the window shows, rather than
    // with the time-out's first marks (replaceText).
    setCursorPosition(0);
}

void AnswerCell::replaceText(const QString& text, Caret caret)
{
    const QString old = QLineEdit::text();
    if (old == text)
        return;
    if (hasFocus() || showsPreedit_) {
        if (!old.isEmpty())
            selectAll();
        insert(text);
    } else if (old.isEmpty() && caret == Caret::Unmoved) {
        // An insertion with the caret put back at the start, so that
        // emptying the cell later does not move it either. A screen reader
        // takes a caret move in a cell that has the focus by the time it
        // gets there for the user's, and reads that out instead of the cell.
        QInputMethodEvent insertion(QString(), {QInputMethodEvent::Attribute(QInputMethodEvent::Selection, 0, 0)});
        insertion.setCommitString(text);
        QLineEdit::inputMethodEvent(&insertion);
    } else {
        // A lone space's caret is after it, where the text's end stays.
        setText(text);
    }
}

void AnswerCell::insertCommitted(const QString& text)
{
    // QLineEdit itself inserts input-method text into a read-only line edit.
    if (isReadOnly())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QLineEdit::inputMethodEvent(&commit);
    showsPreedit_ = false;  // a commit ends the composition shown
}

void AnswerCell::removeReplaced(int start, int length)
{
    if (isReadOnly() || length <= 0)
        return;
    QInputMethodEvent replace;
    replace.setCommitString(QString(), start, length);
    QLineEdit::inputMethodEvent(&replace);
    showsPreedit_ = false;
}

void AnswerCell::showPreedit(const QString& text, const QList<QInputMethodEvent::Attribute>& attributes)
{
    QInputMethodEvent preedit(text, text.isEmpty() ? QList<QInputMethodEvent::Attribute>() : attributes);
    QLineEdit::inputMethodEvent(&preedit);
    showsPreedit_ = !text.isEmpty();
}

void AnswerCell::editKey(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }

QVariant AnswerCell::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // A read-only QLineEdit still says it takes input-method text.
    if (query == Qt::ImEnabled)
        return isEnabled() && !isReadOnly();
    return QLineEdit::inputMethodQuery(query);
}

bool AnswerCell::event(QEvent* event)
{
    // Tab leaves the cell through Qt's focus traversal, which would commit an
    // open composition wherever the focus lands.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            handler_.leaving(*this);
    }
    return QLineEdit::event(event);
}

void AnswerCell::keyPressEvent(QKeyEvent* event) { handler_.keyPressed(*this, event); }

void AnswerCell::inputMethodEvent(QInputMethodEvent* event) { handler_.inputMethodReceived(*this, event); }

void AnswerCell::mousePressEvent(QMouseEvent* event)
{
    handler_.pressed(*this);
    QLineEdit::mousePressEvent(event);  // the caret and selection, in this cell
}
