// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words/note_words.h"

#include "exam/integrity.h"
#include "records/record_notes.h"
#include "words/system_words.h"

#include <QStringList>

#include <numeric>

namespace {

// How many characters came, how many times, and when: the invigilator looks
// at that stretch of the exam.
QString entries(const QString& what, const exam::Integrity::Entries& entries)
{
    // A single entry, or several at the same time, would make a range from a moment to itself, so
    // equal ends are shown as one time.
    const QString when = entries.first == entries.last
                             ? NoteWords::tr("開考後 %1").arg(SystemWords::seconds(entries.first))
                             : NoteWords::tr("開考後 %1至 %2")
                                   .arg(SystemWords::seconds(entries.first), SystemWords::seconds(entries.last));
    // Chained arg() calls fill the lowest marker left, so the order here is the order of the
    // numbers: 3 times and 40 characters read 3 次共 40 字.
    return NoteWords::tr("%1 %2 次共 %3 字（%4）").arg(what).arg(entries.times).arg(entries.characters).arg(when);
}

}  // namespace

// Gathers the notes in a fixed order and leaves out what did not happen, so an uneventful exam
// gives an empty list and join() an empty string, which interrupted() tests for.
QString NoteWords::integrity(const exam::Integrity& integrity)
{
    QStringList notes;
    if (integrity.refusedPastes > 0)
        notes << tr("拒絕貼上 %1 次").arg(integrity.refusedPastes);
    if (integrity.refusedCommits > 0)
        notes << tr("拒絕過長的輸入 %1 次").arg(integrity.refusedCommits);
    if (integrity.refusedUntypedCommits > 0)
        notes << tr("拒絕未經打字的輸入法文字 %1 次").arg(integrity.refusedUntypedCommits);
    if (integrity.refusedAccessibleWrites > 0)
        notes << tr("拒絕經輔助功能寫入 %1 次").arg(integrity.refusedAccessibleWrites);
    if (!integrity.unverifiedCommits.empty())
        notes << entries(tr("無法確認是打字的輸入法文字"), integrity.unverifiedCommits);
    if (!integrity.tooFast.empty())
        notes << entries(tr("快過人手的輸入"), integrity.tooFast);
    if (!integrity.plainKeys.empty())
        notes << entries(tr("不經輸入法的中文字"), integrity.plainKeys);
    if (integrity.inactive.count() > 0)
        notes << tr("視窗不在前景 %1").arg(SystemWords::seconds(integrity.inactive));
    if (!integrity.stalls.isEmpty()) {
        // The start value is in milliseconds so that the sum keeps that type: stalls of 1200 and
        // 800 ms are noted as 2 times and 2000 ms in all.
        const auto held =
            std::accumulate(integrity.stalls.cbegin(), integrity.stalls.cend(), std::chrono::milliseconds(0));
        notes << tr("程式停頓 %1 次共 %2").arg(integrity.stalls.size()).arg(SystemWords::seconds(held));
    }
    if (integrity.suspended.count() > 0)
        notes << tr("電腦睡眠 %1").arg(SystemWords::seconds(integrity.suspended));
    // Each time in turn: set forward and back again is two notes, not none.
    for (const std::chrono::milliseconds jump : integrity.clockJumps) {
        if (jump.count() > 0)
            notes << tr("電腦時鐘調快 %1").arg(SystemWords::seconds(jump));
        else
            notes << tr("電腦時鐘調慢 %1").arg(SystemWords::seconds(-jump));
    }
    return notes.join(tr("；"));
}

QString NoteWords::interrupted(const exam::Integrity& integrity, std::chrono::milliseconds saved)
{
    QStringList notes{tr("程式在考試中途意外結束，作答是開考 %1 時保存的").arg(SystemWords::seconds(saved))};
    // The parameter hides the method of the same name, so the call needs the class name. Empty
    // notes are not added, as join() would leave a separator with nothing after it.
    if (const QString more = NoteWords::integrity(integrity); !more.isEmpty())
        notes << more;
    return notes.join(tr("；"));
}

// The braces fill RecordNotes by position, so the order must match its declaration.
records::RecordNotes NoteWords::recordNotes() { return {&NoteWords::integrity, &NoteWords::interrupted}; }
