#include "window/answer_box.h"

#include "window/form1.h"

#include <QKeyEvent>

namespace window {

AnswerBox::AnswerBox(qint16 index, Form1& form)
    : QLineEdit(&form), form_(form), index_(index)
{
    // Qt's own focus-on-click would ask the input method to commit an open
    // composition into whichever cell has the focus by then; the window moves
    // the focus on a click itself (mousePressEvent).
    setFocusPolicy(Qt::TabFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
}

void AnswerBox::replaceText(const QString& text)
{
    if (QLineEdit::text() == text)
        return;
    selectAll();
    insert(text);
}

void AnswerBox::insertCommitted(const QString& text)
{
    // QLineEdit itself inserts input-method text into a read-only line edit.
    if (isReadOnly())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QLineEdit::inputMethodEvent(&commit);
}

void AnswerBox::removeReplaced(int start, int length)
{
    if (isReadOnly() || length <= 0)
        return;
    QInputMethodEvent replace;
    replace.setCommitString(QString(), start, length);
    QLineEdit::inputMethodEvent(&replace);
}

void AnswerBox::showPreedit(const QString& text, const QList<QInputMethodEvent::Attribute>& attributes)
{
    if (text.isEmpty() && preedit_.isEmpty())
        return;
    preedit_ = text;
    QInputMethodEvent preedit(text, text.isEmpty() ? QList<QInputMethodEvent::Attribute>() : attributes);
    QLineEdit::inputMethodEvent(&preedit);
}

void AnswerBox::editKey(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }

QVariant AnswerBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // A read-only QLineEdit still says it takes input-method text.
    if (query == Qt::ImEnabled)
        return isEnabled() && !isReadOnly();
    return QLineEdit::inputMethodQuery(query);
}

bool AnswerBox::event(QEvent* event)
{
    // Tab leaves the cell through Qt's focus traversal, which would commit an
    // open composition wherever the focus lands: settle it here first.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && composing())
            form_.settleComposition(*this);
    }
    return QLineEdit::event(event);
}

void AnswerBox::keyPressEvent(QKeyEvent* event) { form_.cellKeyPress(*this, event); }

void AnswerBox::inputMethodEvent(QInputMethodEvent* event) { form_.cellInputMethod(*this, event); }

void AnswerBox::mousePressEvent(QMouseEvent* event)
{
    form_.cellClicked(*this);
    QLineEdit::mousePressEvent(event);  // the caret and selection, in this cell
}

} // namespace window
