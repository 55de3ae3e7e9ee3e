// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/board.h"
#include "exam/key_rules.h"
#include "exam/typed_commits.h"
#include "window/answer_cell.h"

#include <QObject>

#include <array>
#include <functional>

// Takes everything that enters the answer cells, keys, input-method text and
// clicks, applies the key rules and moves the focus; and carries out the
// program's own writes, locks and focus moves on the cells, keeping the input
// method in step with them.
//
// Input-method delivery, whose state lives here alone:
//
//           preedit in cell c                  commit
//   Typing ──────────────────▶ Composing(c) ───────────▶ Typing: the commit's characters
//     ▲  ▲                        │                      placed from c on, one a cell
//     │  └──empty preedit─────────┤
//     │                           │ the focus leaves c (click, arrow, Tab,
//     │                           │ Backspace) or c is written or locked:
//     │                           ▼ preedit cleared, input method reset
//     └──commit, key or preedit── Settled(c): the input method's late answer
//                                 to the reset is entered into c with the
//                                 focus left where it is, or dropped once c
//                                 is locked; a key or a new preedit means no
//                                 answer is coming
//
// Every focus move is a synchronous setFocus(Qt::PopupFocusReason), which
// keeps QWidget::setFocus from asking the input method to commit: a move made
// from inside a commit must not set off another. Fcitx 5 answers a reset with
// a commit at once, IBus some time later into whichever cell has the focus
// by then; both end up where the composition was open.
//
// A commit of the front of the composition shown (an input method's buffer
// full) leaves the focus where it is until the composition ends, its rest
// shown, and what follows entered, where the next character goes: a focus
// move would cost the rest with Fcitx 5.
//
// A commit longer than any phrase an input method commits is refused whole,
// whenever it comes (a clipboard pasted through the input method): nothing
// of it is entered; so is a shorter one the commit check finds untyped (a
// clip or a Quick Phrase picked from the input method's list).
class InputRouter final : public QObject, public AnswerCell::Handler {
    Q_OBJECT
public:
    using Cells = std::array<AnswerCell*, exam::cellCount>;

    // The cells are the window's, created after the router, which is the
    // window's child.
    InputRouter(const Cells& cells, QObject* parent) : QObject(parent), cells_(cells) {}

    void focusCell(int cell);
    // Replaces a cell's text; a composition open there is discarded.
    void writeText(int cell, const QString& text, AnswerCell::Caret caret = AnswerCell::Caret::AfterText);
    // A locked cell's composition is discarded and a late answer to it
    // dropped; the focused cell tells the input method whether it takes text.
    void setLocked(int cell, bool locked);

    // Judges each commit before it is entered; without one every commit
    // counts as typed.
    using CommitCheck = std::function<exam::TypedCommits::Verdict(int characters)>;
    void setCommitCheck(CommitCheck check) { check_ = std::move(check); }

    // The cell showing a composition, or -1.
    int composingCell() const { return state_ == State::Composing ? cell_ : -1; }

    void keyPressed(AnswerCell& cell, QKeyEvent* event) override;
    void inputMethodReceived(AnswerCell& cell, QInputMethodEvent* event) override;
    void pressed(AnswerCell& cell) override;
    void leaving(AnswerCell& cell) override;
    void pasteRefused(AnswerCell& cell) override;
    void accessibleWriteRefused(AnswerCell& cell) override;

signals:
    // A cell refused a paste, an undo or redo, or a drop.
    void pasteWasRefused();
    // A commit too long to have been typed was refused.
    void commitWasRefused();
    // A commit the check found untyped was refused.
    void untypedCommitWasRefused();
    // A commit the check could not vouch for was entered.
    void unverifiedCommitEntered(int characters);
    // Characters other than spaces reached the cells, by a commit or a key
    // (not an auto-repeat), all at once.
    void charactersEntered(int characters);
    // Chinese characters came as plain key events, outside any input method.
    void plainKeysEntered(int characters);
    // A cell refused a write through the accessibility interface.
    void accessibleWriteWasRefused();

private:
    enum class State { Typing, Composing, Settled };
    enum class Focus { Follows, Stays };

    AnswerCell* focusedCell() const;
    void moveFocus(AnswerCell& to);
    // Clears the composition of `cell` and resets the input method; its late
    // answer goes back to `cell`, or nowhere with `dropLate`.
    void settle(int cell, bool dropLate);
    // Shows `text` as the composition in `cell`, clearing any other.
    void showComposition(AnswerCell& cell, const QString& text, const QList<QInputMethodEvent::Attribute>& attributes);
    // Applies a key rule's outcome for `cell`; returns where the cursor goes.
    int apply(int cell, const exam::KeyOutcome& outcome, Focus focus);
    // Enters committed text a character (a code point) at a time, each
    // through the character rules of the cell the previous one sent the
    // cursor to, the first into `first`.
    // Returns the cell the cursor is in after them.
    int enterCommitted(int first, const QString& text, Focus focus);

    const Cells& cells_;
    CommitCheck check_;
    State state_ = State::Typing;
    int cell_ = -1;          // Composing: the cell showing it; Settled: where it was open
    bool dropLate_ = false;  // Settled: the late answer is not entered
    QString preedit_;        // Composing: the composition shown
    // After a commit of a composition's front: the cell the next character
    // belongs to, while Qt's focus stays where the commit came; else -1.
    int heldFor_ = -1;
};
