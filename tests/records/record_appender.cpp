// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Appends exam records to a results file through records::ResultsFile, for the
// tests that read the file back with another CSV reader and for the
// benchmark's other writers; with --check, FILE may be a PostgreSQL URI, the
// records then inserted on that server (records::checkedSink).
//
//   record_appender [--check] [--keep] FILE
//       appends each record read from standard input, one JSON object a line
//       (ended, candidate, passagePath, offset, expected, answers, hits,
//       speed, passed, started, elapsedMs, abandoned, seat, version, notes,
//       examId); --check first checks the file as the program does.
//       --keep treats records as the program does: first those the spool
//       ($XDG_STATE_HOME/kestrand) keeps for FILE are handed to it, oldest
//       first, as at the program's start; then a record that cannot be
//       appended is kept there, and the next one tried.
//   record_appender [--check] --repeat N FILE
//       reads one such record to the end of standard input (so many of
//       these start appending together), then appends it N times (or until
//       terminated when N < 0), its candidate followed by "#" and the count,
//       and its exam id, when the record names none, a new one each time.
//
// Exit status 0, 1 when an append fails (with --keep: when a record can be
// neither appended nor kept), 2 when the check refuses; the reason goes to
// standard error, and with --keep how many records stay kept.

#include "records/exam_record.h"
#include "records/record_sink.h"
#include "records/record_spool.h"
#include "records/results_file.h"
#include "words/record_words.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtPlugin>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

// The PostgreSQL plug-in linked in, as --check reaches a server through it.
Q_IMPORT_PLUGIN(PostgresqlPlugin)

namespace {

std::optional<records::ExamRecord> parse(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (!document.isObject()) {
        std::fprintf(stderr, "record_appender: not a record: %s\n", qPrintable(error.errorString()));
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    records::ExamRecord record;
    record.ended = QDateTime::fromString(object[u"ended"].toString(), Qt::ISODate);
    record.candidate = object[u"candidate"].toString();
    record.passagePath = object[u"passagePath"].toString();
    record.offset = qsizetype(object[u"offset"].toInteger());
    record.expected = object[u"expected"].toString();
    for (const QJsonValue cell : object[u"answers"].toArray())
        record.answers.append(cell.toString());
    record.hits = object[u"hits"].toInt();
    record.speed = object[u"speed"].toInt();
    record.passed = object[u"passed"].toBool();
    record.started = QDateTime::fromString(object[u"started"].toString(), Qt::ISODate);
    record.elapsed = std::chrono::milliseconds(object[u"elapsedMs"].toInteger());
    record.status =
        object[u"abandoned"].toBool() ? records::ExamRecord::Status::Abandoned : records::ExamRecord::Status::Completed;
    record.seat = object[u"seat"].toString();
    record.version = object[u"version"].toString();
    record.notes = object[u"notes"].toString();
    record.examId = QUuid(object[u"examId"].toString());
    return record;
}

bool append(records::RecordSink& file, const records::ExamRecord& record, records::RecordSpool* spool)
{
    if (file.append(record))
        return true;
    std::fprintf(stderr, "record_appender: %s\n", qPrintable(RecordWords::problem(file.problem())));
    if (spool == nullptr)
        return false;
    // As the program's recorder does: kept at once, the next record tried.
    if (!spool->keep(file.where(), record).isEmpty())
        return true;
    std::fprintf(stderr, "record_appender: cannot keep it in %s: %s\n", qPrintable(spool->folder()),
                 std::strerror(spool->error()));
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool check = arguments.removeAll(QStringLiteral("--check")) > 0;
    const bool keep = arguments.removeAll(QStringLiteral("--keep")) > 0;
    std::optional<int> repeat;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--repeat")); at >= 0 && at + 1 < arguments.size()) {
        repeat = arguments[at + 1].toInt();
        arguments.remove(at, 2);
    }
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: record_appender [--check] [--keep | --repeat N] FILE < records\n");
        return 2;
    }

    records::RecordProblem problem;
    const std::unique_ptr<records::RecordSink> sink =
        check ? records::checkedSink(arguments[0], problem) : std::make_unique<records::ResultsFile>(arguments[0]);
    if (!sink) {
        std::fprintf(stderr, "record_appender: %s\n", qPrintable(RecordWords::problem(problem)));
        return 2;
    }
    records::RecordSink& file = *sink;
    // All of it first: the end of standard input is when the writers of a
    // concurrent run all start.
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    QList<records::ExamRecord> given;
    for (const QByteArray& line : input.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        std::optional<records::ExamRecord> record = parse(line);
        if (!record)
            return 2;
        given.append(std::move(*record));
    }

    if (repeat) {
        if (given.size() != 1 || keep)
            return 2;
        records::ExamRecord record = given.front();
        for (int n = 0; *repeat < 0 || n < *repeat; ++n) {
            record.candidate = given.front().candidate + QStringLiteral("#%1").arg(n);
            // Each a row of its own on a server too, which keeps one per exam.
            if (given.front().examId.isNull())
                record.examId = QUuid::createUuid();
            if (!append(file, record, nullptr))
                return 1;
        }
        return 0;
    }
    records::RecordSpool spool(records::RecordSpool::stateFolder());
    if (keep)
        spool.deliver(file);
    for (const records::ExamRecord& record : std::as_const(given)) {
        if (!append(file, record, keep ? &spool : nullptr))
            return 1;
    }
    if (const qsizetype left = keep ? spool.keptFor(file.where()).size() : 0)
        std::fprintf(stderr, "record_appender: %lld records kept for %s\n", qlonglong(left), qPrintable(file.where()));
    return 0;
}
