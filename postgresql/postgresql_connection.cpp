// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "postgresql/postgresql_connection.h"

#include "records/server_uri.h"

#include <libpq-fe.h>

#include <QList>

#include <array>
#include <tuple>
#include <utility>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace records {

namespace {

using namespace std::chrono_literals;

// Whether a host named by name (not a socket folder, not an address) has no
// address: then no connection was ever tried.
bool unresolvable(const char* host)
{
    if (host == nullptr || *host == '\0' || *host == '/' || *host == '@')
        return false;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int error = getaddrinfo(host, nullptr, &hints, &found);
    if (found != nullptr)
        freeaddrinfo(found);
    return error == EAI_NONAME || error == EAI_FAIL || error == EAI_NODATA;
}

// The connection's connect_timeout as libpq reads it (the URI's, else
// PGCONNECT_TIMEOUT, else the default given): none for zero or less, at least
// two seconds. libpq leaves it to the caller of PQconnectPoll.
std::optional<std::chrono::seconds> connectTimeout(PGconn* connection)
{
    PQconninfoOption* options = PQconninfo(connection);
    std::optional<std::chrono::seconds> timeout;
    for (const PQconninfoOption* option = options; option != nullptr && option->keyword != nullptr; ++option) {
        if (qstrcmp(option->keyword, "connect_timeout") != 0 || option->val == nullptr)
            continue;
        bool number = false;
        const int seconds = QByteArray(option->val).trimmed().toInt(&number);
        if (number && seconds > 0)
            timeout = std::chrono::seconds(std::max(seconds, 2));
    }
    PQconninfoFree(options);
    return timeout;
}

}  // namespace

void PostgresqlConnection::ResultFree::operator()(pg_result* result) const { PQclear(result); }

PostgresqlConnection::PostgresqlConnection(QString uri, std::chrono::milliseconds timeout)
    : uri_(std::move(uri)), timeout_(timeout)
{
}

PostgresqlConnection::~PostgresqlConnection() { close(); }

QString PostgresqlConnection::firstLine(const char* message)
{
    const QString text = QString::fromUtf8(message).trimmed();
    return text.section(u'\n', 0, 0);
}

QString PostgresqlConnection::errorOf(const pg_result* result)
{
    if (const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY))
        return firstLine(primary);
    return firstLine(PQresultErrorMessage(result));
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

void PostgresqlConnection::close()
{
    if (connection_ == nullptr)
        return;
    // A report made after the close still names the server.
    closedServer_ = server();
    // Non-blocking by then: the goodbye is not waited for either.
    PQfinish(connection_);
    connection_ = nullptr;
}

bool PostgresqlConnection::open(RecordProblem& problem, const QDeadlineTimer& deadline)
{
    close();
    if (!mayWait(problem))
        return false;
    const QByteArray uri = uri_.toUtf8();
    const QByteArray serverLimits = QByteArrayLiteral("-c statement_timeout=%1 -c lock_timeout=%1")
                                        .replace("%1", QByteArray::number(qint64(timeout_.count())));
    // Before the URI, defaults that it overrides, as do PGCONNECT_TIMEOUT
    // and PGOPTIONS, which libpq reads only for what is not given: no
    // connect that waits for ever on a host gone quiet; the server giving
    // up on a statement, or a lock, when the program does, so that a row is
    // not put in long after it was given up on; and a connection broken
    // while idle between two exams found within half a minute, as is one
    // whose sent bytes go unacknowledged for 10 s. After it, what no URI
    // changes: the records' texts are UTF-8 whatever the server's locale.
    const std::pair<const char*, const char*> settings[] = {
        {"connect_timeout", qEnvironmentVariableIsSet("PGCONNECT_TIMEOUT") ? nullptr : "10"},
        {"options", qEnvironmentVariableIsSet("PGOPTIONS") ? nullptr : serverLimits.constData()},
        {"keepalives", "1"},
        {"keepalives_idle", "10"},
        {"keepalives_interval", "5"},
        {"keepalives_count", "3"},
        {"tcp_user_timeout", "10000"},
        {"dbname", uri.constData()},
        {"client_encoding", "UTF8"},
    };
    std::array<const char*, std::size(settings) + 1> keywords{};
    std::array<const char*, std::size(settings) + 1> values{};
    for (std::size_t k = 0; k < std::size(settings); ++k)
        std::tie(keywords[k], values[k]) = settings[k];
    connection_ = PQconnectStartParams(keywords.data(), values.data(), 1);
    if (connection_ == nullptr) {
        problem = {.kind = RecordProblem::Kind::Unreachable, .detail = QStringLiteral("out of memory")};
        return false;
    }
    // Its own time-out may end the connect before the call's deadline.
    const std::optional<std::chrono::seconds> ownTimeout = connectTimeout(connection_);
    const QDeadlineTimer own = ownTimeout ? QDeadlineTimer(*ownTimeout) : QDeadlineTimer(QDeadlineTimer::Forever);
    const bool ownFirst = own < deadline;
    const QDeadlineTimer connectDeadline = ownFirst ? own : deadline;
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;  // as PQconnectStartParams leaves it
    while (PQstatus(connection_) != CONNECTION_BAD && polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED
           && PQsocket(connection_) >= 0) {
        const Cancellation::Woken woken = cancellation_.wait(
            PQsocket(connection_), polling == PGRES_POLLING_READING ? POLLIN : POLLOUT, connectDeadline);
        if (woken == Cancellation::Woken::Cancelled)
            return mayWait(problem);
        if (woken == Cancellation::Woken::Expired) {
            problem = {.kind = RecordProblem::Kind::Unreachable,
                       .waited = ownFirst ? std::chrono::milliseconds(*ownTimeout) : timeout_,
                       .server = server()};
            close();
            return false;
        }
        polling = PQconnectPoll(connection_);
    }
    if (PQstatus(connection_) == CONNECTION_OK) {
        PQsetnonblocking(connection_, 1);
        return true;
    }
    classifyRefusal(problem);
    close();
    return false;
}

void PostgresqlConnection::classifyRefusal(RecordProblem& problem)
{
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
}

bool PostgresqlConnection::isOpen() const { return connection_ != nullptr && PQstatus(connection_) == CONNECTION_OK; }

bool PostgresqlConnection::mayWait(RecordProblem& problem)
{
    if (!cancellation_.isCancelled())
        return true;
    problem = {.kind = RecordProblem::Kind::GivenUp, .server = server()};
    close();
    return false;
}

bool PostgresqlConnection::waitFor(short events, const QDeadlineTimer& deadline, RecordProblem& problem)
{
    switch (cancellation_.wait(PQsocket(connection_), events, deadline)) {
    case Cancellation::Woken::Ready:
        return true;
    case Cancellation::Woken::Cancelled:
        return mayWait(problem);
    case Cancellation::Woken::Expired:
        break;
    }
    problem = {.kind = RecordProblem::Kind::NoAnswer, .waited = timeout_, .server = server()};
    close();
    return false;
}

PostgresqlConnection::Result PostgresqlConnection::failed()
{
    // The connection's words kept in the answer; a connection that failed
    // without knowing it is broken is not trusted again.
    Result result(PQmakeEmptyPGresult(connection_, PGRES_FATAL_ERROR));
    if (PQstatus(connection_) != CONNECTION_BAD)
        close();
    return result;
}

PostgresqlConnection::Result PostgresqlConnection::awaitResult(bool sent, const QDeadlineTimer& deadline,
                                                               RecordProblem& problem)
{
    if (!sent)
        return failed();
    // What the socket did not take at once, sent as it drains; an answer
    // that comes meanwhile is read, as libpq asks.
    for (int flushed = PQflush(connection_); flushed != 0; flushed = PQflush(connection_)) {
        if (flushed < 0)
            return failed();
        if (!waitFor(POLLIN | POLLOUT, deadline, problem))
            return {};
        if (PQconsumeInput(connection_) == 0)
            return failed();
    }
    Result last;
    for (;;) {
        while (PQisBusy(connection_) != 0) {
            if (!waitFor(POLLIN, deadline, problem))
                return {};
            if (PQconsumeInput(connection_) == 0)
                return failed();
        }
        Result next(PQgetResult(connection_));
        if (!next)
            break;
        last = std::move(next);
    }
    return last ? std::move(last) : failed();
}

PostgresqlConnection::Result PostgresqlConnection::exec(const char* query, const QDeadlineTimer& deadline,
                                                        RecordProblem& problem)
{
    if (!mayWait(problem))
        return {};
    return awaitResult(PQsendQuery(connection_, query) == 1, deadline, problem);
}

PostgresqlConnection::Result PostgresqlConnection::prepare(const char* name, const char* query, int parameters,
                                                           const QDeadlineTimer& deadline, RecordProblem& problem)
{
    if (!mayWait(problem))
        return {};
    return awaitResult(PQsendPrepare(connection_, name, query, parameters, nullptr) == 1, deadline, problem);
}

PostgresqlConnection::Result PostgresqlConnection::execPrepared(const char* name, std::span<const char* const> values,
                                                                const QDeadlineTimer& deadline, RecordProblem& problem)
{
    if (!mayWait(problem))
        return {};
    const int sent = PQsendQueryPrepared(connection_, name, int(values.size()), values.data(), nullptr, nullptr, 0);
    return awaitResult(sent == 1, deadline, problem);
}

PostgresqlConnection::Result PostgresqlConnection::execParams(const char* query, std::span<const char* const> values,
                                                              const QDeadlineTimer& deadline, RecordProblem& problem)
{
    if (!mayWait(problem))
        return {};
    const int sent =
        PQsendQueryParams(connection_, query, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    return awaitResult(sent == 1, deadline, problem);
}

QString PostgresqlConnection::server() const
{
    if (connection_ == nullptr)
        return closedServer_;
    const QString host = QString::fromUtf8(PQhost(connection_));
    return QStringLiteral("%1:%2/%3")
        .arg(host, QString::fromUtf8(PQport(connection_)), QString::fromUtf8(PQdb(connection_)));
}

QString PostgresqlConnection::lastError() const
{
    return connection_ == nullptr ? QString() : firstLine(PQerrorMessage(connection_));
}

}  // namespace records
