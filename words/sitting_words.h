// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

namespace records {
struct RosterFault;
struct SittingRefusal;
}  // namespace records

// A sitting's troubles in the invigilator's window: a roster file's bad line,
// and why a call to the sitting's server came to nothing.
class SittingWords {
    Q_DECLARE_TR_FUNCTIONS(SittingWords)

public:
    // The line of the roster file `path` and why it is no candidate.
    static QString rosterFault(const QString& path, const records::RosterFault& fault);
    // Why the server did not do what the invigilator asked, naming it.
    static QString refusal(const records::SittingRefusal& refusal);
};
