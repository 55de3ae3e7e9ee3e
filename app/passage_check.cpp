// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/passage_check.h"

#include "words/passage_words.h"

#include <QSet>

// Reads the passage once, on construction, and afterwards only puts the outcome into words. The
// reader is kept because the reports take the path, the field and the problem from it.
PassageCheck::PassageCheck(const QString& path, exam::PassageReader::DrawableTest canDraw)
    : reader_(path, std::move(canDraw))
{
    usable_ = reader_.readPassage().has_value();
}

QString PassageCheck::report() const
{
    QString report;
    const QString& field = reader_.field();
    // The field can be filled although the passage is refused, so the counts may come before a
    // reason.
    if (!field.isEmpty()) {
        // The size counts repeats and the set does not: 一二一 gives 3 characters, 2 of them
        // distinct.
        const QSet<QChar> distinct(field.cbegin(), field.cend());
        report += tr("題目檔 %1 的題目（第一行到第一個半形逗號「,」為止）有 %2 個字，其中 %3 個不同的字。\n")
                      .arg(reader_.path())
                      .arg(field.size())
                      .arg(distinct.size());
    }
    // problem() is dereferenced only after a reading that gave no passage; refusal() keeps to the
    // same rule.
    if (usable_)
        report += tr("可以用來考試。\n");
    else
        report += PassageWords::problem(*reader_.problem()) + u'\n';
    return report;
}

QString PassageCheck::refusal() const { return usable_ ? QString() : PassageWords::problem(*reader_.problem()); }
