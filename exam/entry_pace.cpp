// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/entry_pace.h"

#include <algorithm>

namespace exam {

int EntryPace::arrived(int characters, std::chrono::milliseconds at)
{
    if (characters <= 0)
        return 0;
    // A character costs 1000; 15 a second is 15 each millisecond.
    const long long elapsed = std::max<long long>((at - last_).count(), 0);
    left_ = std::min(left_ + elapsed * perSecond, allowance * 1000LL);
    last_ = std::max(at, last_);
    const int paid = static_cast<int>(std::min<long long>(characters, left_ / 1000));
    left_ -= paid * 1000LL;
    return characters - paid;
}

}  // namespace exam
