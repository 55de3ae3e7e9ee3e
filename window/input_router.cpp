// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/input_router.h"

#include <QApplication>
#include <QInputMethod>
#include <QKeyEvent>

#include <algorithm>

namespace {

// The longest commit that is entered, in characters. Measured under Xvfb
// with each input method's default settings, typing syllables without a
// pause and then Return: IBus Chewing commits at most 25 characters at once
// and Fcitx 5 Chewing 18 (a longer buffer is committed from its front as it
// grows); IBus Cangjie 5 commits one character, or on Return the raw code of
// at most five letters. libchewing itself keeps at most 39 characters in its
// buffer whatever it is set to, so no phrase typed in any setting is longer;
// a longer commit is a pasted text (Fcitx 5's clipboard, for one).
constexpr qsizetype longestCommit = 39;

}  // namespace

AnswerCell* InputRouter::focusedCell() const { return qobject_cast<AnswerCell*>(QApplication::focusWidget()); }

void InputRouter::focusCell(int cell) { moveFocus(*cells_[cell]); }

void InputRouter::moveFocus(AnswerCell& to)
{
    heldFor_ = -1;
    if (state_ == State::Composing && cell_ != to.index())
        settle(cell_, false);
    if (QApplication::focusWidget() != &to)
        to.setFocus(Qt::PopupFocusReason);
}

void InputRouter::settle(int cell, bool dropLate)
{
    state_ = State::Settled;
    cell_ = cell;
    heldFor_ = -1;  // the answer goes to `cell`, the focus left where it is
    dropLate_ = dropLate;
    cells_[cell]->showPreedit(QString());
    // Fcitx 5 may answer inside this call.
    QGuiApplication::inputMethod()->reset();
}

void InputRouter::writeText(int cell, const QString& text, AnswerCell::Caret caret)
{
    if (state_ == State::Composing && cell_ == cell)
        settle(cell, true);
    cells_[cell]->replaceText(text, caret);
}

void InputRouter::setLocked(int cell, bool locked)
{
    AnswerCell& answer = *cells_[cell];
    if (locked && cell_ == cell) {
        if (state_ == State::Composing)
            settle(cell, true);
        // A composition settled just before (a click before the time-out) is
        // answered too late to be entered.
        dropLate_ = true;
    }
    answer.setReadOnly(locked);
    // The focused cell may have been unlocked after it took the focus: tell
    // the input method it takes text again, or not.
    if (&answer == focusedCell())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void InputRouter::showComposition(AnswerCell& cell, const QString& text,
                                  const QList<QInputMethodEvent::Attribute>& attributes)
{
    if (state_ == State::Composing && cell_ != cell.index())
        cells_[cell_]->showPreedit(QString());
    if (!text.isEmpty()) {
        state_ = State::Composing;
        cell_ = cell.index();
        cell.showPreedit(text, attributes);
        preedit_ = text;
    } else if (state_ == State::Composing) {
        // Cancelled; an empty preedit while settled is no answer yet.
        state_ = State::Typing;
        cell.showPreedit(QString());
    }
}

int InputRouter::apply(int cell, const exam::KeyOutcome& outcome, Focus focus)
{
    if (outcome.emptyCell)
        writeText(cell, QString());
    if (focus == Focus::Follows && outcome.focus != cell)
        moveFocus(*cells_[outcome.focus]);
    if (outcome.emptyFocus)
        writeText(outcome.focus, QString());
    return outcome.focus;
}

namespace {

// Characters that count for the pace of entry: not spaces (Space skips a
// cell) nor control characters.
int countedCharacters(const QList<uint>& characters)
{
    return int(std::count_if(characters.begin(), characters.end(),
                             [](uint c) { return QChar::isPrint(c) && !QChar::isSpace(c); }));
}

}  // namespace

int InputRouter::enterCommitted(int first, const QString& text, Focus focus)
{
    int into = first;
    const QList<uint> characters = text.toUcs4();
    for (const char32_t character : characters) {
        const int cell = into;
        into = apply(cell, exam::characterTyped(cell, character, cells_[cell]->text()), focus);
        cells_[cell]->insertCommitted(QString::fromUcs4(&character, 1));
    }
    if (const int counted = countedCharacters(characters))
        emit charactersEntered(counted);
    return into;
}

void InputRouter::keyPressed(AnswerCell& received, QKeyEvent* event)
{
    // The input method let this key through, so no late answer is coming.
    if (state_ == State::Settled)
        state_ = State::Typing;
    // It belongs to the cell the next character does; the focus goes there.
    AnswerCell& cell = heldFor_ >= 0 ? *cells_[heldFor_] : received;
    if (heldFor_ >= 0)
        moveFocus(cell);

    // The key and its characters belong to this cell, wherever the rules
    // send the cursor.
    const int k = cell.index();
    apply(k, exam::keyDown(k, Qt::Key(event->key())), Focus::Follows);
    const QList<uint> characters = event->text().toUcs4();
    for (const char32_t character : characters)
        apply(k, exam::characterTyped(k, character, cell.text()), Focus::Follows);
    cell.editKey(event);
    if (cell.isReadOnly())
        return;
    // A key's own text is Latin letters, digits and signs: a Chinese
    // character comes as a key only from a program remapping keys
    // (xdotool type) or a keymap of such characters.
    const int han = int(std::count_if(characters.begin(), characters.end(),
                                      [](uint c) { return QChar::script(c) == QChar::Script_Han; }));
    if (han > 0)
        emit plainKeysEntered(han);
    if (!event->isAutoRepeat())
        if (const int counted = countedCharacters(characters))
            emit charactersEntered(counted);
}

void InputRouter::inputMethodReceived(AnswerCell& received, QInputMethodEvent* event)
{
    QString commit = event->commitString();
    bool replaces = event->replacementLength() > 0;
    const qsizetype characters = commit.toUcs4().size();
    // Every commit is judged, so that the check follows the keys between
    // them; one too long is refused as such.
    const auto verdict = check_ && characters > 0 ? check_(int(characters)) : exam::TypedCommits::Verdict::Typed;
    if (characters > longestCommit || verdict == exam::TypedCommits::Verdict::Untyped) {
        // Refused wherever it would go, a settled composition's cell too,
        // which it answers all the same.
        if (state_ == State::Settled)
            state_ = State::Typing;
        commit.clear();
        replaces = false;
        if (characters > longestCommit)
            emit commitWasRefused();
        else
            emit untypedCommitWasRefused();
    }
    // Noted once entered, wherever it goes.
    const auto entered = [&] {
        if (verdict == exam::TypedCommits::Verdict::Unverified)
            emit unverifiedCommitEntered(int(characters));
    };
    if (state_ == State::Settled && !commit.isEmpty()) {
        // The answer to a settled composition: it goes where that was open.
        state_ = State::Typing;
        if (!dropLate_) {
            enterCommitted(cell_, commit, Focus::Stays);
            entered();
        }
        commit.clear();
    } else if (state_ == State::Settled && !event->preeditString().isEmpty()) {
        state_ = State::Typing;  // a new composition: the settled one is gone
    }

    // While the focus is held, what comes belongs where the next character does.
    AnswerCell& cell = heldFor_ >= 0 ? *cells_[heldFor_] : received;
    if (cell.isReadOnly()) {
        if (state_ == State::Composing && cell_ == cell.index())
            showComposition(cell, QString(), {});
        event->ignore();
        return;
    }

    AnswerCell* shown = &cell;
    const bool committed = !commit.isEmpty();
    if (committed) {
        // The commit ends the composition shown so far, or only its front
        // when the input method's buffer is full, the rest shown next. Then
        // the focus, and with it the input method's context, stays where it
        // is until the composition ends: Fcitx 5 drops a composition whose
        // context loses the focus. The first character belongs to the
        // receiving cell, or while the focus is held to the next one's.
        const bool front = state_ == State::Composing && preedit_.size() > commit.size() && preedit_.startsWith(commit);
        const bool held = heldFor_ >= 0;
        if (state_ == State::Composing)
            showComposition(*cells_[cell_], QString(), {});
        cell.removeReplaced(event->replacementStart(), event->replacementLength());
        const int next = enterCommitted(cell.index(), commit, front ? Focus::Stays : Focus::Follows);
        entered();
        if (front)
            heldFor_ = next;
        else if (held)
            moveFocus(*cells_[next]);
        // The composition, if any, shows where the next character goes.
        shown = heldFor_ >= 0 ? cells_[heldFor_] : focusedCell();
    } else if (replaces) {
        cell.removeReplaced(event->replacementStart(), event->replacementLength());
    }

    showComposition(shown ? *shown : cell, event->preeditString(), event->attributes());
    // The composition ended with the focus held (not by the front commit,
    // whose rest comes next): it goes where the next character does.
    if (heldFor_ >= 0 && !committed && state_ != State::Composing)
        moveFocus(*cells_[heldFor_]);
    event->accept();
}

void InputRouter::pressed(AnswerCell& cell)
{
    if (state_ == State::Composing)
        settle(cell_, false);
    moveFocus(cell);
}

void InputRouter::pasteRefused(AnswerCell&) { emit pasteWasRefused(); }

void InputRouter::accessibleWriteRefused(AnswerCell&) { emit accessibleWriteWasRefused(); }

void InputRouter::leaving(AnswerCell& cell)
{
    if (state_ == State::Composing && cell_ == cell.index())
        settle(cell_, false);
}
