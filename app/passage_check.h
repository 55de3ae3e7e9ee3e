// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/passage_reader.h"

#include <QCoreApplication>
#include <QString>

// kestrand --check: the passage read as an exam's start reads it, the fonts
// asked too, and what was found put into words for a teacher who prepares a
// passage before the exam day.
class PassageCheck {
    Q_DECLARE_TR_FUNCTIONS(PassageCheck)

public:
    PassageCheck(const QString& path, exam::PassageReader::DrawableTest canDraw);

    // Whether an exam can be dealt from the passage.
    bool usable() const { return usable_; }
    // Lines for standard output: how many characters the first field holds
    // and how many distinct, when it could be decoded; then that it can be
    // used, or why not, with the refused character's position.
    QString report() const;
    // Why it cannot be used, in one line; empty when it can.
    QString refusal() const;
    // The passage an exam deals from, when it can be used.
    const QString& passage() const { return reader_.field(); }

private:
    exam::PassageReader reader_;
    bool usable_ = false;
};
