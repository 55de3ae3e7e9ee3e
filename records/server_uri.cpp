// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/server_uri.h"

#include <QUrl>

namespace records {

// Tells server URIs from file paths by their scheme, in lower case only, and hides the passwords
// in them. withoutPassword() relies on both other functions: one to let paths through, the other
// to find what to replace.
bool isServerUri(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

QList<std::pair<qsizetype, qsizetype>> passwordSpans(const QString& uri)
{
    QList<std::pair<qsizetype, qsizetype>> spans;
    const qsizetype start = uri.indexOf(QLatin1String("://")) + 3;
    qsizetype at = start;
    while (at < uri.size() && uri[at] != u'@' && uri[at] != u'/')
        ++at;
    qsizetype hostStart = start;
    if (at < uri.size() && uri[at] == u'@') {
        const qsizetype colon = uri.indexOf(u':', start);
        if (colon >= 0 && colon + 1 < at)
            spans.append({colon + 1, at - colon - 1});
        hostStart = at + 1;
    }
    const qsizetype query = uri.indexOf(u'?', hostStart);
    for (qsizetype from = query + 1; query >= 0 && from <= uri.size();) {
        qsizetype end = uri.indexOf(u'&', from);
        if (end < 0)
            end = uri.size();
        const qsizetype equals = uri.indexOf(u'=', from);
        // The equals sign found may belong to a later parameter; the comparison with `end` rules
        // that out, and an empty value too.
        if (equals >= 0 && equals + 1 < end
            && QUrl::fromPercentEncoding(uri.sliced(from, equals - from).toUtf8()) == QLatin1String("password"))
            spans.append({equals + 1, end - equals - 1});
        from = end + 1;
    }
    return spans;
}

QString withoutPassword(const QString& source)
{
    if (!isServerUri(source))
        return source;
    QString shown = source;
    const QList<std::pair<qsizetype, qsizetype>> spans = passwordSpans(source);
    // Goes from last to first, because *** may differ in length from what it replaces and would
    // shift the offsets after it.
    for (auto span = spans.crbegin(); span != spans.crend(); ++span)
        shown.replace(span->first, span->second, QStringLiteral("***"));
    return shown;
}

}  // namespace records
