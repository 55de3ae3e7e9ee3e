// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

namespace records {
struct RosterFault;
struct SittingRefusal;
}  // namespace records

// A sitting's troubles in words: a roster file's bad line, and why a call to
// the sitting's server came to nothing.
class SittingWords {
    Q_DECLARE_TR_FUNCTIONS(SittingWords)

public:
    // The line of the roster file and why it is not a candidate.
    static QString rosterFault(const records::RosterFault& fault);
    static QString refusal(const records::SittingRefusal& refusal);
};
