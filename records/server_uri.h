// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace records {

// Whether a results source (--results, --summary, --slip) names a PostgreSQL
// server, postgresql://... or postgres://..., rather than a file.
bool isServerUri(const QString& text);

// A results source as a report may show it: a URI with any password in it
// (user:password@, password= in the query) replaced by ***, as libpq would
// find it; a file's path as it is.
QString withoutPassword(const QString& source);

// Where the passwords stand in a URI, as offsets and lengths in order, found
// as libpq finds them: in the user part, after its first ':' (the user part
// ends at the first '@' before any '/'), and as the value of password= in
// the query, whose keys may be percent-encoded.
QList<std::pair<qsizetype, qsizetype>> passwordSpans(const QString& uri);

}  // namespace records
