// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "practice/missed_characters.h"

#include "exam/board.h"
#include "exam/scoring.h"

#include <QHash>

#include <algorithm>

namespace practice {

namespace {

// Adds the misses of `run` to `missed`, indexed by character in `where`;
// `cellsBefore` counts the cells of the runs added before it.
void addMisses(const records::ExamRecord& run, qsizetype cellsBefore, QList<MissedCharacter>& missed,
               QHash<QChar, qsizetype>& where)
{
    // The copy below fills a fixed-size array and the loop reads every cell, so a run of any other
    // length adds nothing.
    if (run.answers.size() != exam::cellCount || run.expected.size() != exam::cellCount)
        return;
    exam::Answers answers;
    std::copy(run.answers.cbegin(), run.answers.cend(), answers.begin());
    const exam::Score score = exam::score(answers, run.expected);
    for (int k = 0; k < exam::cellCount; ++k) {
        const exam::ScoredCell& cell = score.cells[k];
        if (cell.right)
            continue;
        const QChar character = run.expected[k];
        auto found = where.constFind(character);
        // The hash holds positions in the list, not pointers, because an append may move the
        // entries.
        if (found == where.cend()) {
            found = where.insert(character, missed.size());
            // The position counts across runs: cell 3 of the second run added is stored as
            // cellCount + 3.
            missed.append({.character = character, .first = cellsBefore + k});
        }
        MissedCharacter& entry = missed[*found];
        // Three misses of one character, one of them marked and two typed as r, give times 3,
        // blanks 1 and a single r in typed.
        ++entry.times;
        if (cell.marked)
            ++entry.blanks;
        else if (!entry.typed.contains(run.answers[k]))
            entry.typed.append(run.answers[k]);
    }
}

}  // namespace

QList<MissedCharacter> missedIn(const records::ExamRecord& run)
{
    QList<MissedCharacter> missed;
    QHash<QChar, qsizetype> where;
    addMisses(run, 0, missed, where);
    return missed;
}

QList<MissedCharacter> mostMissed(const QList<const records::ExamRecord*>& runs, qsizetype limit)
{
    QList<MissedCharacter> missed;
    QHash<QChar, qsizetype> where;
    qsizetype cells = 0;
    for (const records::ExamRecord* run : runs) {
        // A run not completed adds neither misses nor cells to the count.
        if (run->status != records::ExamRecord::Status::Completed)
            continue;
        addMisses(*run, cells, missed, where);
        cells += exam::cellCount;
    }
    // Entries stand in order of first miss, and the stable sort keeps that order among equal
    // counts. Sorting must wait until all runs are added, since it makes the positions in the hash
    // stale.
    std::stable_sort(missed.begin(), missed.end(),
                     [](const MissedCharacter& a, const MissedCharacter& b) { return a.times > b.times; });
    // A limit of zero or less keeps the whole list.
    if (limit > 0 && missed.size() > limit)
        missed.resize(limit);
    return missed;
}

}  // namespace practice
