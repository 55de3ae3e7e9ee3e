// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

namespace records {
struct RosterFault;
struct SittingRefusal;
}  // namespace records

// A sitting's troubles, in the invigilator's window, the seat's and the
// command line's `kestrand:` lines alike: a roster file's bad line, and why
// a call to the sitting's server came to nothing.
class SittingWords {
    Q_DECLARE_TR_FUNCTIONS(SittingWords)

public:
    // That the roster file `path` cannot be read, and why (`reason`).
    static QString rosterUnreadable(const QString& path, const QString& reason);
    // The line of the roster file `path` and why it is no candidate.
    static QString rosterFault(const QString& path, const records::RosterFault& fault);
    // Why the server did not do what was asked, naming it; `role` is the
    // group role the login needs for it (kestrand_invigilator,
    // kestrand_writer).
    static QString refusal(const records::SittingRefusal& refusal, const QString& role);
    // Why the server did not do what a seat asked of the sitting `sitting`,
    // for the candidate `number` when one was named: the seat's own
    // refusals by their code (not on the roster, signed in elsewhere, the
    // attempt used...), any other as refusal() words it.
    static QString seatRefusal(const records::SittingRefusal& refusal, const QString& sitting,
                               const QString& number = QString());
};
