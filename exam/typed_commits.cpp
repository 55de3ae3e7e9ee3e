// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/typed_commits.h"

#include <algorithm>

namespace exam {

// keyTaken() keeps a running balance of keys that commit() then spends, along with a flag for an
// opened list, which a single commit uses up.
void TypedCommits::keyTaken(Key key)
{
    switch (key) {
    case Key::Composing:
        ++keys_;
        break;
    case Key::Erasing:
        keys_ = std::max(keys_ - 1, 0);
        break;
    case Key::Cancelling:
        keys_ = 0;
        opened_ = false;
        break;
    case Key::Opening:
        keys_ = 0;
        opened_ = true;
        break;
    case Key::Ignored:
        break;
    }
}

void TypedCommits::carryAtMost(int characters) { keys_ = std::min(keys_, std::max(characters, 1)); }

TypedCommits::Verdict TypedCommits::commit(int characters, int carried)
{
    const bool opened = opened_;
    const int needed = opened ? characters + 1 : characters;
    const bool typed = keys_ >= needed;
    // Three composing keys before a one-character commit leave two, cut to one by a `carried` of
    // 1; an untyped commit forfeits its keys, so they cannot help the next.
    keys_ = typed ? std::min(keys_ - characters, std::max(carried, 1)) : 0;
    opened_ = false;
    if (!typed)
        return Verdict::Untyped;
    return opened ? Verdict::Unverified : Verdict::Typed;
}

}  // namespace exam
