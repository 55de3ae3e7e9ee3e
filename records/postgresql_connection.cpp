// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/postgresql_connection.h"

#include <libpq-fe.h>

#include <QList>
#include <QUrl>

#include <utility>

#include <netdb.h>
#include <sys/socket.h>

namespace records {

namespace {

// Whether a host named by name (not a socket folder, not an address) has no
// address: then no connection was ever tried.
bool unresolvable(const char* host)
{
    // An empty host, a socket folder ("/") or an abstract socket ("@") involves no name lookup, so
    // it can't be the cause.
    if (host == nullptr || *host == '\0' || *host == '/' || *host == '@')
        return false;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // A numeric address is converted without a lookup and gives 0, so it never counts as
    // unresolvable. Nor does a temporary resolver failure, EAI_AGAIN, which says nothing about the
    // name.
    const int error = getaddrinfo(host, nullptr, &hints, &found);
    if (found != nullptr)
        freeaddrinfo(found);
    return error == EAI_NONAME || error == EAI_FAIL || error == EAI_NODATA;
}

// Where the passwords stand in a URI, as offsets and lengths in order, found
// as libpq finds them: in the user part, after its first ':' (the user part
// ends at the first '@' before any '/'), and as the value of password= in
// the query, whose keys may be percent-encoded.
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
        if (equals >= 0 && equals + 1 < end
            && QUrl::fromPercentEncoding(uri.sliced(from, equals - from).toUtf8()) == QLatin1String("password"))
            spans.append({equals + 1, end - equals - 1});
        from = end + 1;
    }
    return spans;
}

}  // namespace

QString PostgresqlConnection::withoutPassword(const QString& source)
{
    if (!isUri(source))
        return source;
    QString shown = source;
    const QList<std::pair<qsizetype, qsizetype>> spans = passwordSpans(source);
    for (auto span = spans.crbegin(); span != spans.crend(); ++span)
        shown.replace(span->first, span->second, QStringLiteral("***"));
    return shown;
}

PostgresqlConnection::PostgresqlConnection(QString uri) : uri_(std::move(uri)) {}

PostgresqlConnection::~PostgresqlConnection()
{
    if (connection_ != nullptr)
        PQfinish(connection_);
}

bool PostgresqlConnection::isUri(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

QString PostgresqlConnection::firstLine(const char* message)
{
    // Trimmed before the split: "\nfatal\nhint\n" gives "fatal", where splitting first would give
    // an empty line.
    const QString text = QString::fromUtf8(message).trimmed();
    return text.section(u'\n', 0, 0);
}

std::optional<RecordProblem> PostgresqlConnection::uriProblem() const
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri_.toUtf8().constData(), &error);
    if (options == nullptr) {
        // libpq's words quote the URI, or the part of it it could not read,
        // which may be the password.
        QString detail = error != nullptr ? firstLine(error) : QString();
        PQfreemem(error);
        detail.replace(uri_, withoutPassword(uri_));
        for (const auto& [at, length] : passwordSpans(uri_))
            detail.replace(u'"' + uri_.sliced(at, length) + u'"', QStringLiteral("\"***\""));
        return RecordProblem{.kind = RecordProblem::Kind::BadUri, .detail = detail};
    }
    bool password = false;
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option)
        password = password || (qstrcmp(option->keyword, "password") == 0 && option->val != nullptr);
    PQconninfoFree(options);
    if (password)
        return RecordProblem{.kind = RecordProblem::Kind::PasswordInUri};
    return std::nullopt;
}

bool PostgresqlConnection::open(RecordProblem& problem)
{
    // Prepared statements end with the old connection, and a pointer from handle() dangles:
    // callers must prepare and fetch it again after each open().
    if (connection_ != nullptr)
        PQfinish(connection_);
    // Never waiting for ever on a host gone quiet: ten seconds unless the URI
    // (which comes later, so wins) or PGCONNECT_TIMEOUT says otherwise.
    const QByteArray uri = uri_.toUtf8();
    const char* const keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* const values[] = {qEnvironmentVariableIsSet("PGCONNECT_TIMEOUT") ? nullptr : "10", uri.constData(),
                                  nullptr};
    // The final 1 has libpq expand "dbname" as a whole URI. A null timeout is skipped, which
    // leaves PGCONNECT_TIMEOUT in force.
    connection_ = PQconnectdbParams(keywords, values, 1);
    if (connection_ == nullptr) {
        problem = {.kind = RecordProblem::Kind::Unreachable, .detail = QStringLiteral("out of memory")};
        return false;
    }
    if (PQstatus(connection_) == CONNECTION_OK) {
        // The records' texts are UTF-8 whatever the server's locale.
        PQsetClientEncoding(connection_, "UTF8");
        return true;
    }
    // Server, user and message are read from the failed connection, so they must be taken before
    // PQfinish() below. The lookup in unresolvable() runs only once both password cases are ruled
    // out.
    problem = {.server = server(), .user = QString::fromUtf8(PQuser(connection_)), .detail = lastError()};
    if (PQconnectionNeedsPassword(connection_))
        problem.kind = RecordProblem::Kind::NoPassword;
    else if (PQconnectionUsedPassword(connection_) && problem.detail.contains(QLatin1String("password")))
        problem.kind = RecordProblem::Kind::WrongPassword;
    else if (unresolvable(PQhost(connection_)))
        problem.kind = RecordProblem::Kind::UnknownHost;
    else if (PQconnectionUsedPassword(connection_))
        problem.kind = RecordProblem::Kind::ServerRefused;
    else
        problem.kind = RecordProblem::Kind::Unreachable;
    PQfinish(connection_);
    connection_ = nullptr;
    return false;
}

// PQstatus() sends nothing: a link that dropped while idle still reads as open until a query
// fails.
bool PostgresqlConnection::isOpen() const { return connection_ != nullptr && PQstatus(connection_) == CONNECTION_OK; }

QString PostgresqlConnection::server() const
{
    if (connection_ == nullptr)
        return QString();
    const QString host = QString::fromUtf8(PQhost(connection_));
    // One arg() call fills all three places in a single pass, so a "%2" inside a name is not
    // replaced in turn.
    return QStringLiteral("%1:%2/%3")
        .arg(host, QString::fromUtf8(PQport(connection_)), QString::fromUtf8(PQdb(connection_)));
}

QString PostgresqlConnection::lastError() const
{
    return connection_ == nullptr ? QString() : firstLine(PQerrorMessage(connection_));
}

}  // namespace records
