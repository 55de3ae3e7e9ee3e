// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/postgresql_sink.h"

#include "records/exam_record.h"

#include <libpq-fe.h>

#include <netdb.h>
#include <sys/socket.h>

#include <array>

namespace records {

namespace {

constexpr const char* statementName = "kestrand_insert_record";

// The columns in the order of recordFields(), whose texts the server reads
// into their types. No conflict target: naming (exam_id) would need SELECT on
// it, which the writer role does not have; the primary key is the table's one
// unique constraint, so a record sent again is all that can conflict.
constexpr const char* insertStatement =
    "INSERT INTO exam_results (ended, candidate, passage_path, passage_offset, expected, answers, hits, speed, "
    "passed, started, seconds, status, seat, version, notes, exam_id) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16) "
    "ON CONFLICT DO NOTHING";

// The first line of libpq's message, without its line end.
QString firstLine(const char* message)
{
    const QString text = QString::fromUtf8(message).trimmed();
    return text.section(u'\n', 0, 0);
}

QString serverName(const PGconn* connection)
{
    const QString host = QString::fromUtf8(PQhost(connection));
    return QStringLiteral("%1:%2/%3")
        .arg(host, QString::fromUtf8(PQport(connection)), QString::fromUtf8(PQdb(connection)));
}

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

}  // namespace

PostgresqlSink::PostgresqlSink(QString uri) : uri_(std::move(uri)) { problem_.path = uri_; }

PostgresqlSink::~PostgresqlSink()
{
    if (connection_ != nullptr)
        PQfinish(connection_);
}

bool PostgresqlSink::isUri(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

bool PostgresqlSink::check()
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri_.toUtf8().constData(), &error);
    if (options == nullptr) {
        const QString detail = error != nullptr ? firstLine(error) : QString();
        PQfreemem(error);
        return fail({.kind = RecordProblem::Kind::BadUri, .detail = detail});
    }
    bool password = false;
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option)
        password = password || (qstrcmp(option->keyword, "password") == 0 && option->val != nullptr);
    PQconninfoFree(options);
    if (password)
        return fail({.kind = RecordProblem::Kind::PasswordInUri});
    return connect() && prepare();
}

bool PostgresqlSink::append(const ExamRecord& record) { return insert(recordFields(record)); }

bool PostgresqlSink::appendOnce(const QByteArray& row, const QString&)
{
    const std::optional<QStringList> fields = csvRowFields(row);
    if (!fields)
        return fail({.kind = RecordProblem::Kind::KeptUnreadable});
    return insert(*fields);
}

bool PostgresqlSink::insert(const QStringList& fields)
{
    if ((connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK) && !(connect() && prepare()))
        return false;
    std::array<QByteArray, 16> texts;
    std::array<const char*, 16> values;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        texts[k] = fields[k].toUtf8();
        values[k] = texts[k].constData();
    }
    // The verdict as the column's boolean; none for an abandoned exam.
    constexpr int verdict = 8;
    values[verdict] = fields[verdict] == u"合格" ? "t" : fields[verdict] == u"不合格" ? "f" : nullptr;
    PGresult* result =
        PQexecPrepared(connection_, statementName, int(values.size()), values.data(), nullptr, nullptr, 0);
    bool inserted = PQresultStatus(result) == PGRES_COMMAND_OK;
    // A connection the server or the network broke since the last record
    // shows only now: once more on a new one, which cannot keep the record
    // twice.
    if (!inserted && PQstatus(connection_) == CONNECTION_BAD) {
        PQclear(result);
        if (!(connect() && prepare()))
            return false;
        result = PQexecPrepared(connection_, statementName, int(values.size()), values.data(), nullptr, nullptr, 0);
        inserted = PQresultStatus(result) == PGRES_COMMAND_OK;
    }
    const QString detail = inserted ? QString() : firstLine(PQerrorMessage(connection_));
    PQclear(result);
    if (!inserted)
        return fail({.kind = RecordProblem::Kind::InsertFailed, .server = serverName(connection_), .detail = detail});
    return true;
}

bool PostgresqlSink::connect()
{
    if (connection_ != nullptr)
        PQfinish(connection_);
    // Never waiting for ever on a host gone quiet: ten seconds unless the URI
    // (which comes later, so wins) or PGCONNECT_TIMEOUT says otherwise.
    const QByteArray uri = uri_.toUtf8();
    const char* const keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* const values[] = {qEnvironmentVariableIsSet("PGCONNECT_TIMEOUT") ? nullptr : "10", uri.constData(),
                                  nullptr};
    connection_ = PQconnectdbParams(keywords, values, 1);
    if (connection_ == nullptr)
        return fail({.kind = RecordProblem::Kind::Unreachable, .detail = QStringLiteral("out of memory")});
    if (PQstatus(connection_) == CONNECTION_OK) {
        // The record's texts are UTF-8 whatever the server's locale.
        PQsetClientEncoding(connection_, "UTF8");
        return true;
    }
    RecordProblem problem{.server = serverName(connection_),
                          .user = QString::fromUtf8(PQuser(connection_)),
                          .detail = firstLine(PQerrorMessage(connection_))};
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
    return fail(problem);
}

bool PostgresqlSink::prepare()
{
    PGresult* result = PQprepare(connection_, statementName, insertStatement, 16, nullptr);
    const bool prepared = PQresultStatus(result) == PGRES_COMMAND_OK;
    const QByteArray state = prepared ? QByteArray() : QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    const QString detail =
        prepared ? QString() : QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    PQclear(result);
    if (prepared)
        return protectedTable();
    RecordProblem problem{.server = serverName(connection_), .detail = detail};
    if (state == "42P01")  // undefined_table
        problem.kind = RecordProblem::Kind::NoTable;
    else if (state == "42703")  // undefined_column
        problem.kind = RecordProblem::Kind::MissingColumn;
    else
        problem.kind = RecordProblem::Kind::InsertFailed;
    return fail(problem);
}

bool PostgresqlSink::protectedTable()
{
    // A login that may change or remove rows would let a candidate's machine
    // rewrite everyone's results: the table is set up wrong.
    PGresult* result = PQexec(connection_, "SELECT has_table_privilege('exam_results', 'UPDATE') "
                                           "OR has_table_privilege('exam_results', 'DELETE') "
                                           "OR has_table_privilege('exam_results', 'TRUNCATE')");
    const bool answered = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
    const bool open = answered && qstrcmp(PQgetvalue(result, 0, 0), "t") == 0;
    const QString detail = answered ? QString() : firstLine(PQerrorMessage(connection_));
    PQclear(result);
    if (!answered)
        return fail({.kind = RecordProblem::Kind::InsertFailed, .server = serverName(connection_), .detail = detail});
    if (open)
        return fail({.kind = RecordProblem::Kind::Unprotected,
                     .server = serverName(connection_),
                     .user = QString::fromUtf8(PQuser(connection_))});
    return true;
}

bool PostgresqlSink::fail(RecordProblem problem)
{
    problem.path = uri_;
    problem_ = std::move(problem);
    return false;
}

}  // namespace records
