// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/record_problem.h"

#include <QByteArray>
#include <QString>

namespace records {

// Why a call to a sitting's server came to nothing.
struct SittingRefusal {
    enum class Kind {
        Connection,    // the server not reached, not answering, or the login refused: connection
        NeedsUpgrade,  // the server has no sittings: set up before them (upgrade-sittings.sql)
        NotPermitted,  // the login may not call the function: not in the role it needs (detail)
        Refused,       // the server refused what was asked: code (KS...), detail its words
        Failed,        // any other error of the server's: detail
    };

    Kind kind = Kind::Connection;
    RecordProblem connection{};  // its path the URI, as a record's report names it
    QByteArray code{};           // the server's SQLSTATE
    QString server{};            // host:port/database
    QString user{};
    QString detail{};
};

}  // namespace records
