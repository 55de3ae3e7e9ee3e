// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/answer_cell.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyleOptionFrame>

namespace {

// The keys with which the line edit itself brings text in: the platform's
// paste keys (Ctrl+V, Shift+Insert, and on X11 Ctrl+Shift+Insert for the
// selection), undo and redo (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z); and Ctrl+Shift+V,
// a terminal's paste, refused as what the candidate meant by it.
bool bringsTextIn(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Undo)
           || event->matches(QKeySequence::Redo)
           || event->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V);
}

// A cell's text in one character, two UTF-16 units outside the BMP.
bool isOneCharacter(const QString& text) { return text.size() <= 1 || (text.size() == 2 && text[0].isHighSurrogate()); }

// The line edit's own drag handling would move the caret to where the text
// would go; a drag of text is only let on so that its drop is told of.
void letTextDragOn(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

// The smallest size a cell's text is drawn in, however many characters it holds.
constexpr qreal smallestPointSize = 5;

}  // namespace

AnswerCell::AnswerCell(int index, Handler& handler, QWidget* parent)
    : QLineEdit(parent), handler_(handler), index_(index)
{
    // Qt's own focus-on-click would ask the input method to commit an open
    // composition into whichever cell has the focus by then; the handler
    // moves the focus on a click itself (mousePressEvent).
    setFocusPolicy(Qt::TabFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Drops are taken only to be refused and told of (dropEvent).
    setAcceptDrops(true);
    connect(this, &QLineEdit::textChanged, this, &AnswerCell::fitText);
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

void AnswerCell::keyPressEvent(QKeyEvent* event)
{
    if (bringsTextIn(event)) {
        event->accept();
        handler_.pasteRefused(*this);
        return;
    }
    handler_.keyPressed(*this, event);
}

void AnswerCell::inputMethodEvent(QInputMethodEvent* event) { handler_.inputMethodReceived(*this, event); }

void AnswerCell::mousePressEvent(QMouseEvent* event)
{
    // A middle click is the X selection's paste, which the line edit makes
    // on the release: no click that moves the focus or the caret.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    handler_.pressed(*this);
    QLineEdit::mousePressEvent(event);  // the caret and selection, in this cell
}

void AnswerCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        // Only where there is a selection to paste is a middle click a paste.
        if (QGuiApplication::clipboard()->supportsSelection())
            handler_.pasteRefused(*this);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void AnswerCell::dragEnterEvent(QDragEnterEvent* event) { letTextDragOn(event); }

void AnswerCell::dragMoveEvent(QDragMoveEvent* event) { letTextDragOn(event); }

void AnswerCell::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void AnswerCell::dropEvent(QDropEvent* event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    handler_.pasteRefused(*this);
}

void AnswerCell::fitText()
{
    const QString shown = text();
    if (isOneCharacter(shown)) {
        // The board's font, the window's, as every other cell has it.
        if (testAttribute(Qt::WA_SetFont))
            setFont(QFont());
        return;
    }
    // The line edit scrolls a text wider than its line, which is the
    // contents less a margin each side, to show the caret: smaller, the
    // whole text fits the line and none of it scrolls out of sight.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int margin = 2;  // QLineEdit's own each side of the line
    const qreal line = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).width() - 2 * margin;
    QFont fitted = parentWidget()->font();
    for (qreal size = fitted.pointSizeF(); size >= smallestPointSize; size -= 0.5) {
        fitted.setPointSizeF(size);
        const QFontMetricsF metrics(fitted);
        const qreal used = metrics.horizontalAdvance(shown) + 1 + qMax(0.0, -metrics.minLeftBearing())
                           + qMax(0.0, -metrics.minRightBearing());
        if (used <= line)
            break;
    }
    setFont(fitted);
}
