// How keys, input-method text and clicks reach the answer cells.
//
// A key belongs to the cell that received it: the key-down hook, the
// character hook and QLineEdit's own handling all run for that cell, even
// when a hook has moved the focus on. Input-method commits are placed by the
// window, one character at a time, each through the character hook of the
// cell that has the focus at that moment, so a phrase fills consecutive
// cells.
//
// Focus moves are synchronous and use Qt::PopupFocusReason, which keeps
// QWidget::setFocus from asking the input method to commit: a move made from
// inside a commit must not trigger another commit. Before the focus leaves a
// cell with an open composition, the composition is settled: its display is
// cleared and the input method reset. Fcitx 5 answers the reset with a commit
// at once, IBus some time later into whatever cell has the focus by then;
// either way the answer is entered into the cell the composition was open
// in, through its character hook like any commit, but the focus stays where
// it was moved to.

#include "window/answer_box.h"
#include "window/form1.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>

namespace window {

namespace {

// The key-down hook's codes for the keys it knows; the rest report their
// letter or digit, or 0.
qint16 keyCode(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Left: return exam::key::left;
    case Qt::Key_Up: return exam::key::up;
    case Qt::Key_Right: return exam::key::right;
    case Qt::Key_Down: return exam::key::down;
    case Qt::Key_Space: return exam::key::space;
    case Qt::Key_Backspace: return exam::key::backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    const int key = event.key();
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<qint16>(key);
    return 0;
}

qint16 shiftState(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return static_cast<qint16>((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
                               | (modifiers & Qt::AltModifier ? 4 : 0));
}

// The characters of a text, a surrogate pair kept together as one.
QStringList characters(const QString& text)
{
    QStringList result;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                         && text.at(i + 1).isLowSurrogate()
                                     ? 2
                                     : 1;
        result << text.mid(i, length);
        i += length;
    }
    return result;
}

} // namespace

AnswerBox* Form1::focusedCell() const { return qobject_cast<AnswerBox*>(focusWidget()); }

void Form1::moveFocus(AnswerBox& to)
{
    if (AnswerBox* from = focusedCell(); from && from != &to && from->composing())
        settleComposition(*from);
    if (focusWidget() != &to)
        to.setFocus(Qt::PopupFocusReason);
}

void Form1::settleComposition(AnswerBox& cell, LateCommit late)
{
    lateCommit_ = Route{cell.index(), late};
    cell.showPreedit(QString());
    QGuiApplication::inputMethod()->reset();
}

void Form1::cellKeyPress(AnswerBox& cell, QKeyEvent* event)
{
    // The input method let this key through, so it has no answer pending.
    lateCommit_.reset();

    const qint16 k = cell.index();
    run([&] { board.ans_KeyDown(k, keyCode(*event), shiftState(*event)); });
    const QString text = event->text();
    if (!text.isEmpty() && event->key() != Qt::Key_Delete) {
        for (const QString& character : characters(text))
            run([&] { board.ans_KeyPress(k, character.at(0).unicode()); });
    }
    cell.editKey(event);
}

void Form1::cellInputMethod(AnswerBox& cell, QInputMethodEvent* event)
{
    QString commit = event->commitString();
    if (lateCommit_ && !commit.isEmpty()) {
        // The answer to a settled composition: it goes where that was open.
        const Route route = *lateCommit_;
        lateCommit_.reset();
        if (route.late == LateCommit::Insert)
            enterCommitted(*ans[route.cell], commit, Focus::Held);
        commit.clear();
    } else if (!event->preeditString().isEmpty()) {
        lateCommit_.reset();  // a new composition: the settled one is gone
    }

    if (cell.isReadOnly()) {
        cell.showPreedit(QString());
        event->ignore();
        return;
    }

    if (!commit.isEmpty()) {
        cell.showPreedit(QString());  // the commit ends the composition shown so far
        cell.removeReplaced(event->replacementStart(), event->replacementLength());
        enterCommitted(cell, commit, Focus::Follows);  // the first character belongs to the receiving cell
    } else {
        cell.removeReplaced(event->replacementStart(), event->replacementLength());
    }

    // The composition, if any, shows in the cell that has the focus now.
    AnswerBox* shown = commit.isEmpty() ? &cell : focusedCell();
    if (!shown)
        shown = &cell;
    if (shown != &cell)
        cell.showPreedit(QString());
    shown->showPreedit(event->preeditString(), event->attributes());
    event->accept();
}

void Form1::enterCommitted(AnswerBox& first, const QString& text, Focus focus)
{
    focusHeld_ = focus == Focus::Held;
    AnswerBox* into = &first;
    for (const QString& character : characters(text)) {
        const qint16 k = into->index();
        nextCell_ = k;  // where the next character goes unless the hook moves on
        run([&] { board.ans_KeyPress(k, character.at(0).unicode()); });
        into->insertCommitted(character);
        into = ans[nextCell_];
    }
    focusHeld_ = false;
}

void Form1::cellClicked(AnswerBox& cell)
{
    if (AnswerBox* from = focusedCell(); from && from->composing())
        settleComposition(*from);
    moveFocus(cell);
}

} // namespace window
