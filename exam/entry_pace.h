// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>

namespace exam {

// Tells which characters reached the board faster than any person types.
//
// The fastest typing of Chinese on record is about 5 characters a second
// (316 a minute through Wubi, about 10 keys a second) and the fastest of any
// typist about 18 keys a second; an input method also commits a phrase of
// up to 39 characters at once, typed in the seconds before. So every exam
// has an allowance of 45 characters, which fills again at 15 a second, about
// three times the record; a character that finds it spent came faster than
// any person types. Typing never spends it: a phrase of 39 characters takes
// the fastest typist over two seconds (40 keys, with the sparsest Pinyin)
// and over four at two keys a character (Chewing, Cangjie), in which it
// fills by 33 and 64; and no person keeps up more than the record's 5 a
// second. A program typing the board (150 characters a second) spends it in
// a third of a second.
class EntryPace {
public:
    static constexpr int allowance = 45;
    static constexpr int perSecond = 15;

    // `characters` arrived at `at` (time since the exam's start); returns how
    // many of them came too fast.
    int arrived(int characters, std::chrono::milliseconds at);
    void clear() { *this = EntryPace(); }

private:
    // The allowance left, in thousandths of a character, as of last_.
    long long left_ = allowance * 1000LL;
    std::chrono::milliseconds last_{0};
};

}  // namespace exam
