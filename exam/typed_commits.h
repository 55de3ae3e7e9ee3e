// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace exam {

// Tells an input-method commit that was typed from one made of stored text
// (a clipboard clip, a Quick Phrase), by the keys the input method took to
// make it: keys the program saw pressed in its window that never reached it.
//
// Measured under X11 (docs/input-methods.md), a typed commit of n characters
// always follows at least n keys that compose (letters, digits, tone keys,
// Space, Return), whatever the engine and whether or not the preedit shows.
// A commit of stored text follows a shortcut that opens a list (Ctrl+; for
// the clipboard, Super+` for Quick Phrase, Ctrl+Alt+Shift+U for the Unicode
// picker) and then one or two keys that pick an entry; Fcitx 5's Pinyin also
// opens Quick Phrase with a plain ; or v, and then its keys fall short of
// the phrase's length all the same.
//
// So a commit is typed when the composing keys since the previous one are at
// least as many as its characters. Backspace takes one back and Escape all;
// after a shortcut (Ctrl, Alt or Super with a key other than Space, which
// switches input methods) the count starts afresh and the key that picks the
// entry does not compose, so one key more is needed, and a commit that has
// them is let through but unverified: a list was open. Of the keys left over
// after a commit, one counts towards the next (IBus's Quick commits a space
// after the character its Space committed). A commit that takes only the
// front of a composition (Chewing's buffer once full) leaves the rest shown:
// the keys that built it carry, one a character still shown, to the commit
// that takes it.
//
// On Wayland the keys an input method takes never show; each change of the
// preedit it shows stands in for one (composing keys, no shortcuts).
class TypedCommits {
public:
    enum class Key {
        Composing,   // any other key
        Erasing,     // Backspace, Delete
        Cancelling,  // Escape
        Opening,     // a shortcut other than Ctrl/Alt/Super with Space
        Ignored,     // a modifier alone, or Ctrl/Alt/Super with Space
    };
    enum class Verdict { Typed, Unverified, Untyped };

    // A key the input method took (it never reached the window).
    void keyTaken(Key key);
    // `carried`: how many of the keys left over may count towards the next
    // commit (the characters the composition still shows, one at least).
    Verdict commit(int characters, int carried = 1);
    // The composition after the last commit shows `characters`: no more
    // keys carry than that, one at least (none shown: it ended).
    void carryAtMost(int characters);
    // Nothing pressed yet: a new exam.
    void clear() { *this = TypedCommits(); }

private:
    int keys_ = 0;
    bool opened_ = false;
};

}  // namespace exam
