// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results_fixture.h"
#include "small_file_system.h"

#include "records/exam_record.h"
#include "records/record_column.h"
#include "records/record_spool.h"
#include "records/results_file.h"
#include "words/record_words.h"

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using records::RecordSpool;
using Column = records::RecordColumn;

namespace {

// A plain record of its own exam, ended `minute` minutes past two.
records::ExamRecord recordOf(int minute)
{
    records::ExamRecord record = plainRecord();
    record.examId = QUuid::createUuid();
    record.ended = record.ended.addSecs(60 * minute);
    return record;
}

// Dates a spool file, so the order of records kept does not rest on the
// file system's clock step.
bool setKeptAt(const QString& file, time_t seconds, long nanoseconds = 0)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0;
}

QString idOf(const records::ExamRecord& record) { return record.examId.toString(QUuid::WithoutBraces); }

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The rows of a results file, the header left out.
QByteArrayList rowsOf(const QString& path)
{
    const QByteArray bytes = fileBytes(path);
    if (!bytes.startsWith(resultsFileStart()))
        return {};
    QByteArrayList rows = bytes.sliced(resultsFileStart().size()).split('\n');
    rows.removeAll(QByteArray());
    for (QByteArray& row : rows)
        row += '\n';
    return rows;
}

// A plain record whose exam's id sorts after `other`'s by name, so that an
// order by name is told from the order kept.
records::ExamRecord recordNamedAfter(const records::ExamRecord& other, int minute)
{
    records::ExamRecord record = recordOf(minute);
    while (idOf(record) < idOf(other))
        record.examId = QUuid::createUuid();
    return record;
}

// A results file as a sink: each call passed on to it, for a test's sink
// to change one.
class FileSink : public records::RecordSink {
public:
    explicit FileSink(records::ResultsFile& file) : file_(file) {}
    bool append(const records::ExamRecord& record) override { return file_.append(record); }
    bool appendOnce(const QByteArray& row, const QString& examId) override { return file_.appendOnce(row, examId); }
    std::optional<records::RecordProblem> takeChange() override { return file_.takeChange(); }
    const records::RecordProblem& problem() const override { return file_.problem(); }
    QString where() const override { return file_.where(); }
    void giveUp() override { file_.giveUp(); }

private:
    records::ResultsFile& file_;
};

// Refuses the one exam it is told to, and appends the rest to a results file.
class RefusingSink : public FileSink {
public:
    RefusingSink(records::ResultsFile& file, QString refused) : FileSink(file), refused_(std::move(refused)) {}
    bool appendOnce(const QByteArray& row, const QString& examId) override
    {
        return examId != refused_ && FileSink::appendOnce(row, examId);
    }

private:
    QString refused_;
};

// Appends as a results file does, then dies by SIGKILL before the spool
// hears of it: a crash between the two steps of a delivery.
class DyingSink : public FileSink {
public:
    using FileSink::FileSink;
    bool appendOnce(const QByteArray& row, const QString& examId) override
    {
        if (FileSink::appendOnce(row, examId))
            ::raise(SIGKILL);
        return false;
    }
};

// A server's sink, of a sitting's results when `sitting` is given: takes
// every row it is offered but the one exam it refuses with `refusal`, each
// offer counted.
class ServerSink : public records::RecordSink {
public:
    ServerSink(QString uri, QString sitting) : uri_(std::move(uri)), sitting_(std::move(sitting)) {}
    bool append(const records::ExamRecord& record) override
    {
        return appendOnce(records::csvRow(record), idOf(record));
    }
    bool appendOnce(const QByteArray& row, const QString& examId) override
    {
        offered.append(examId);
        if (examId == refused) {
            problem_ = {.kind = refusal, .path = uri_, .detail = QStringLiteral("late")};
            return false;
        }
        taken.append(row);
        return true;
    }
    std::optional<records::RecordProblem> takeChange() override { return std::nullopt; }
    const records::RecordProblem& problem() const override { return problem_; }
    QString where() const override { return uri_; }
    QString sitting() const override { return sitting_; }
    void giveUp() override {}

    QString refused;
    records::RecordProblem::Kind refusal = records::RecordProblem::Kind::ResultRefused;
    QStringList offered;
    QByteArrayList taken;

private:
    QString uri_;
    QString sitting_;
    records::RecordProblem problem_;
};

}  // namespace

class TestRecordSpool : public QObject {
    Q_OBJECT
private slots:
    void stateFolderFollowsXdg_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("folder");
        QTest::newRow("set") << QByteArray("/var/tmp/st") << QStringLiteral("/var/tmp/st/kestrand");
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + QStringLiteral("/.local/state/kestrand");
        QTest::newRow("relative, ignored")
            << QByteArray("state") << QDir::homePath() + QStringLiteral("/.local/state/kestrand");
    }
    void stateFolderFollowsXdg()
    {
        QFETCH(QByteArray, state);
        QFETCH(QString, folder);
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        if (state.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", state);
        const QString found = RecordSpool::stateFolder();
        if (saved.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", saved);
        QCOMPARE(found, folder);
    }

    // A record kept is one private file named by its exam, holding where it
    // is meant to go and its row, and no file half-written beside it.
    void keepsARecordInAFileOfItsOwn()
    {
        QTemporaryDir dir;
        RecordSpool spool(dir.filePath(QStringLiteral("state/kestrand")));
        const records::ExamRecord record = recordOf(0);
        const QString kept = spool.keep(QStringLiteral("/srv/班級/results.csv"), record);
        QCOMPARE(kept, spool.folder() + u'/' + idOf(record) + QStringLiteral(".record"));
        QCOMPARE(fileBytes(kept), QStringLiteral("/srv/班級/results.csv\n").toUtf8() + records::csvRow(record));
        QCOMPARE(QFileInfo(kept).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        QCOMPARE(QDir(spool.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(kept).fileName()});
        QCOMPARE(spool.error(), 0);

        const QList<RecordSpool::Kept> all = spool.keptFor(QStringLiteral("/srv/班級/results.csv"));
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].file, kept);
        QCOMPARE(all[0].row, records::csvRow(record));
        QCOMPARE(all[0].examId, idOf(record));
        QVERIFY(spool.keptFor(QStringLiteral("/srv/other.csv")).isEmpty());
    }

    // A results file named by a relative path is kept for by its absolute
    // one: the next start may be from another working folder.
    void keepsTheDestinationByItsAbsolutePath()
    {
        QTemporaryDir dir;
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        const records::ExamRecord record = recordOf(0);
        const QString kept = spool.keep(QStringLiteral("班級/results.csv"), record);
        QVERIFY(QDir::setCurrent(saved));
        const QString absolute = QFileInfo(dir.filePath(QStringLiteral("班級/results.csv"))).absoluteFilePath();
        QCOMPARE(fileBytes(kept), absolute.toUtf8() + '\n' + records::csvRow(record));
        const QList<RecordSpool::Kept> all = spool.keptFor(absolute);
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].destination, absolute);
    }

    void keepSaysWhyItCannot_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("error");
        QTest::newRow("a file where the folder goes") << "file" << ENOTDIR;
        QTest::newRow("the disk full") << "full" << ENOSPC;
    }
    void keepSaysWhyItCannot()
    {
        QFETCH(QString, fault);
        QFETCH(int, error);
        QTemporaryDir dir;
        SmallFileSystem disk;
        QString folder;
        if (fault == u"file") {
            QFile plain(dir.filePath(QStringLiteral("plain")));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            folder = plain.fileName() + QStringLiteral("/kestrand");
        } else {
            if (!disk.mounted())
                QSKIP("mounting a small tmpfs needs root");
            folder = disk.filePath(QStringLiteral("kestrand"));
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(disk.fill());
        }
        RecordSpool spool(folder);
        QCOMPARE(spool.keep(QStringLiteral("/srv/results.csv"), recordOf(0)), QString());
        QCOMPARE(spool.error(), error);
        QVERIFY(spool.keptFor(QStringLiteral("/srv/results.csv")).isEmpty());
        if (QFileInfo(folder).isDir())
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Delivered oldest first, each as an ordinary row, and removed; a second
    // delivery finds nothing. Records for another results file stay. Two
    // kept within one second go in the order kept, whatever their names.
    void deliversOldestFirstOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        QList<records::ExamRecord> records{recordOf(2), recordOf(0), recordOf(1), recordOf(4)};
        records.append(recordNamedAfter(records[3], 5));
        const time_t keptAt[] = {1'800'000'300, 1'800'000'100, 1'800'000'200, 1'800'000'400, 1'800'000'400};
        const long nanoseconds[] = {0, 0, 0, 900'000'000, 100'000'000};
        for (int k = 0; k < records.size(); ++k)
            QVERIFY(setKeptAt(spool.keep(path, records[k]), keptAt[k], nanoseconds[k]));
        const QString elsewhere = spool.keep(dir.filePath(QStringLiteral("other.csv")), recordOf(3));
        QVERIFY(!elsewhere.isEmpty());

        QCOMPARE(spool.deliver(file).delivered, (QStringList{idOf(records[1]), idOf(records[2]), idOf(records[0]),
                                                             idOf(records[4]), idOf(records[3])}));
        QCOMPARE(rowsOf(path),
                 (QByteArrayList{records::csvRow(records[1]), records::csvRow(records[2]), records::csvRow(records[0]),
                                 records::csvRow(records[4]), records::csvRow(records[3])}));
        QVERIFY(spool.keptFor(path).isEmpty());
        QVERIFY(QFileInfo::exists(elsewhere));

        QCOMPARE(spool.deliver(file).delivered, QStringList());
        QCOMPARE(rowsOf(path).size(), 5);
    }

    // A results file that still cannot take a row stops the delivery: every
    // record stays kept, counted with the time the oldest was kept (one a
    // live program holds and one for another file left out), and goes once
    // it can.
    void aRefusedDeliveryKeepsEveryRecord()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        QVERIFY(setKeptAt(spool.keep(path, recordOf(0)), 1'800'000'300));
        QVERIFY(setKeptAt(spool.keep(path, recordOf(1)), 1'800'000'100));
        QVERIFY(setKeptAt(spool.keep(dir.filePath(QStringLiteral("other.csv")), recordOf(2)), 1'800'000'000));
        const records::ExamRecord running = recordOf(3);
        const std::unique_ptr<QLockFile> held = spool.hold(running.examId);
        QVERIFY(held);
        QVERIFY(setKeptAt(spool.keep(path, running), 1'800'000'050));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));

        const RecordSpool::Delivery refused = RecordSpool(spool.folder()).deliver(file);
        QCOMPARE(refused.delivered, QStringList());
        QVERIFY(refused.stopped);
        QCOMPARE(refused.waiting, 2);
        QCOMPARE(refused.since, QDateTime::fromSecsSinceEpoch(1'800'000'100));
        QCOMPARE(file.problem().error, ENOSPC);
        QCOMPARE(spool.keptFor(path).size(), 3);
        spool.discard(running.examId);

        QVERIFY(QFile::remove(path));
        QCOMPARE(spool.deliver(file).delivered.size(), 2);
        QCOMPARE(rowsOf(path).size(), 2);

        // A sink that refuses only the oldest: the delivery stops there, the
        // next one kept, not delivered before it.
        const records::ExamRecord older = recordOf(2);
        const records::ExamRecord newer = recordOf(3);
        QVERIFY(setKeptAt(spool.keep(path, older), 1'800'000'100));
        QVERIFY(setKeptAt(spool.keep(path, newer), 1'800'000'200));
        RefusingSink refusing(file, idOf(older));
        const RecordSpool::Delivery oldestRefused = spool.deliver(refusing);
        QCOMPARE(oldestRefused.delivered, QStringList());
        QVERIFY(oldestRefused.stopped);
        QCOMPARE(spool.keptFor(path).size(), 2);
        QCOMPARE(rowsOf(path).size(), 2);
        QCOMPARE(spool.deliver(file).delivered, (QStringList{idOf(older), idOf(newer)}));
    }

    // What waits for results other than a run's own, by destination, the
    // oldest first: counted with the time its oldest was kept, a record a
    // live program holds left out; with no results of its own, everything.
    void recordsKeptElsewhereAreCounted()
    {
        QTemporaryDir dir;
        RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        const QString own = dir.filePath(QStringLiteral("own.csv"));
        const QString other = dir.filePath(QStringLiteral("other.csv"));
        const QString server = QStringLiteral("postgresql://lab@db/exams");
        QVERIFY(setKeptAt(spool.keep(own, recordOf(0)), 1'800'000'000));
        QVERIFY(setKeptAt(spool.keep(other, recordOf(1)), 1'800'000'300));
        QVERIFY(setKeptAt(spool.keep(other, recordOf(2)), 1'800'000'200));
        QVERIFY(setKeptAt(spool.keep(server, recordOf(3)), 1'800'000'100));
        const records::ExamRecord running = recordOf(4);
        const std::unique_ptr<QLockFile> held = spool.hold(running.examId);
        QVERIFY(held);
        QVERIFY(setKeptAt(spool.keep(other, running), 1'800'000'050));

        const QList<records::WaitingRecords> elsewhere = RecordSpool(spool.folder()).keptElsewhere(own);
        QCOMPARE(elsewhere.size(), 2);
        QCOMPARE(elsewhere[0].where, server);
        QCOMPARE(elsewhere[0].count, 1);
        QCOMPARE(elsewhere[0].since, QDateTime::fromSecsSinceEpoch(1'800'000'100));
        QCOMPARE(elsewhere[1].where, other);
        QCOMPARE(elsewhere[1].count, 2);
        QCOMPARE(elsewhere[1].since, QDateTime::fromSecsSinceEpoch(1'800'000'200));
        QCOMPARE(elsewhere[1].spoolFolder, spool.folder());
        // A relative name for the run's own file is the same file.
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        QCOMPARE(spool.keptElsewhere(QStringLiteral("own.csv")).size(), 2);
        QVERIFY(QDir::setCurrent(saved));
        QCOMPARE(spool.keptElsewhere(server).size(), 2);

        const QList<records::WaitingRecords> all = spool.keptElsewhere(QString());
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].where, own);
        QCOMPARE(all[0].count, 1);
    }

    // A sitting's record is kept for its sitting and goes only to that
    // sitting's sink: a plain run writing to the same server, or another
    // sitting's seat, passes it over, and is told it waits for its sitting.
    // A plain record, as every version has kept it, is still the plain
    // run's.
    void aSittingsRecordGoesOnlyToItsSitting()
    {
        QTemporaryDir dir;
        RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        const QString uri = QStringLiteral("postgresql://lab@db/exams");
        const QString first = QStringLiteral("0b6f3c1e-2a44-4d0e-9a51-7c3e2f1d8b90");
        const QString second = QStringLiteral("5d0e2a44-0b6f-4d0e-9a51-7c3e2f1d8b91");
        const records::ExamRecord plain = recordOf(0);
        const records::ExamRecord ofFirst = recordOf(1);
        const records::ExamRecord ofSecond = recordOf(2);
        const records::ExamRecord earlier = recordOf(3);
        QVERIFY(setKeptAt(spool.keep(uri, plain), 1'800'000'000));
        QVERIFY(setKeptAt(spool.keep(uri, ofFirst, first), 1'800'000'100));
        QVERIFY(setKeptAt(spool.keep(uri, ofSecond, second), 1'800'000'200));
        // As an earlier version kept it: the destination, then the row.
        const QString earlierFile = spool.folder() + u'/' + idOf(earlier) + QStringLiteral(".record");
        QVERIFY(writeFile(earlierFile, uri.toUtf8() + '\n' + records::csvRow(earlier)));
        QVERIFY(setKeptAt(earlierFile, 1'800'000'300));
        QCOMPARE(fileBytes(spool.folder() + u'/' + idOf(plain) + QStringLiteral(".record")),
                 uri.toUtf8() + '\n' + records::csvRow(plain));

        QCOMPARE(spool.keptFor(uri).size(), 2);
        const QList<records::WaitingRecords> waiting = spool.keptElsewhere(uri);
        QCOMPARE(waiting.size(), 2);
        QCOMPARE(waiting[0].where, uri);
        QCOMPARE(waiting[0].sitting, first);
        QCOMPARE(waiting[0].count, 1);
        QCOMPARE(waiting[0].since, QDateTime::fromSecsSinceEpoch(1'800'000'100));
        QCOMPARE(waiting[1].sitting, second);
        QCOMPARE(spool.keptElsewhere(uri, first).size(), 2);

        ServerSink plainRun(uri, QString());
        QCOMPARE(spool.deliver(plainRun).delivered, (QStringList{idOf(plain), idOf(earlier)}));
        QCOMPARE(plainRun.taken, (QByteArrayList{records::csvRow(plain), records::csvRow(earlier)}));
        ServerSink seat(uri, first);
        QCOMPARE(spool.deliver(seat).delivered, QStringList{idOf(ofFirst)});
        QCOMPARE(seat.taken, QByteArrayList{records::csvRow(ofFirst)});
        QCOMPARE(spool.keptFor(uri, second).size(), 1);
        QCOMPARE(spool.keptElsewhere(QString()).size(), 1);
    }

    void aResultRefusedForGoodIsSetAside_data()
    {
        QTest::addColumn<records::RecordProblem::Kind>("refusal");
        QTest::addColumn<bool>("final");
        QTest::newRow("refused by the sitting's server") << records::RecordProblem::Kind::ResultRefused << true;
        QTest::newRow("no answer from the server") << records::RecordProblem::Kind::NoAnswer << false;
        QTest::newRow("the server's error") << records::RecordProblem::Kind::InsertFailed << false;
    }

    // A result the sitting's server refuses (late, a second one, a score
    // that does not match) would be refused again: it is set aside whole in
    // refused/, never offered again, and those after it go on. One the
    // server did not answer for waits, with every one after it, as ever.
    void aResultRefusedForGoodIsSetAside()
    {
        QFETCH(records::RecordProblem::Kind, refusal);
        QFETCH(bool, final);
        QTemporaryDir dir;
        RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        const QString uri = QStringLiteral("postgresql://lab@db/exams");
        const QString sitting = QStringLiteral("0b6f3c1e-2a44-4d0e-9a51-7c3e2f1d8b90");
        const records::ExamRecord late = recordOf(0);
        const records::ExamRecord after = recordOf(1);
        const QString lateFile = spool.keep(uri, late, sitting);
        QVERIFY(setKeptAt(lateFile, 1'800'000'000));
        QVERIFY(setKeptAt(spool.keep(uri, after, sitting), 1'800'000'100));
        const QByteArray lateBytes = fileBytes(lateFile);
        ServerSink seat(uri, sitting);
        seat.refused = idOf(late);
        seat.refusal = refusal;

        const RecordSpool::Delivery delivery = spool.deliver(seat);
        const QString setAsideFile = spool.refusedFolder() + u'/' + idOf(late) + QStringLiteral(".record");
        if (final) {
            QCOMPARE(delivery.delivered, QStringList{idOf(after)});
            QVERIFY(!delivery.stopped);
            QCOMPARE(delivery.setAside.size(), 1);
            const records::RecordFailure& setAside = delivery.setAside.first();
            QVERIFY(setAside.setAside);
            QCOMPARE(setAside.keptIn, setAsideFile);
            QCOMPARE(setAside.problem.kind, refusal);
            QCOMPARE(setAside.problem.detail, QStringLiteral("late"));
            QCOMPARE(setAside.record.examId, late.examId);
            QCOMPARE(records::csvRow(setAside.record), records::csvRow(late));
            QCOMPARE(fileBytes(setAsideFile), lateBytes);
            QVERIFY(!QFileInfo::exists(lateFile));
            QVERIFY(spool.keptFor(uri, sitting).isEmpty());
            QVERIFY(spool.keptElsewhere(QString()).isEmpty());
            // Never offered again.
            QCOMPARE(spool.deliver(seat).delivered, QStringList());
            QCOMPARE(seat.offered, (QStringList{idOf(late), idOf(after)}));
        } else {
            QCOMPARE(delivery.delivered, QStringList());
            QVERIFY(delivery.stopped);
            QCOMPARE(delivery.waiting, 2);
            QVERIFY(delivery.setAside.isEmpty());
            QCOMPARE(fileBytes(lateFile), lateBytes);
            QVERIFY(!QFileInfo::exists(setAsideFile));
            QCOMPARE(spool.keptFor(uri, sitting).size(), 2);
            spool.deliver(seat);
            QCOMPARE(seat.offered, (QStringList{idOf(late), idOf(late)}));
        }
    }

    // A record its program holds (its exam still running) is passed over by
    // every delivery, its own and another program's, without stopping the
    // others; once the holder has died without a word, the record it kept
    // last is delivered as any other, once.
    void aHeldRecordWaitsForItsProgram()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        records::ExamRecord running = recordOf(1);
        running.status = records::ExamRecord::Status::Interrupted;
        const records::ExamRecord plain = recordOf(0);
        QVERIFY(setKeptAt(spool.keep(path, plain), 1'800'000'200));

        {
            const std::unique_ptr<QLockFile> held = spool.hold(running.examId);
            QVERIFY(held);
            QVERIFY(setKeptAt(spool.keep(path, running), 1'800'000'100));
            // Two programs on one spool hold nothing of each other's.
            QVERIFY(!RecordSpool(spool.folder()).hold(running.examId));
            const RecordSpool::Delivery delivery = RecordSpool(spool.folder()).deliver(file);
            QCOMPARE(delivery.delivered, QStringList{idOf(plain)});
            QVERIFY(!delivery.stopped);
            QCOMPARE(spool.keptFor(path).size(), 1);
        }
        QCOMPARE(spool.deliver(file).delivered, QStringList{idOf(running)});

        // Held by a program that died: its lock is left behind, stale; and
        // so is that of a record it had handed over before it died.
        records::ExamRecord left = recordOf(2);
        left.status = records::ExamRecord::Status::Interrupted;
        const pid_t child = ::fork();
        if (child == 0) {
            const bool kept = spool.hold(left.examId).release() != nullptr && !spool.keep(path, left).isEmpty()
                              && spool.hold(QUuid::createUuid()).release() != nullptr;
            ::_exit(kept ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFileInfo::exists(spool.folder() + u'/' + idOf(left) + QStringLiteral(".lock")));
        QCOMPARE(spool.deliver(file).delivered, QStringList{idOf(left)});
        QCOMPARE(rowsOf(path),
                 (QByteArrayList{records::csvRow(plain), records::csvRow(running), records::csvRow(left)}));
        QCOMPARE(csvFields(rowsOf(path).last()).at(11), "中斷");
        QCOMPARE(QDir(spool.folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The program killed (SIGKILL) between appending a delivered row and
    // removing its spool file: the next delivery finds the row there,
    // removes the spool file and appends nothing.
    void aKillBetweenAppendAndRemovalDeliversNothingTwice()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        RecordSpool spool(dir.filePath(QStringLiteral("spool")));
        const records::ExamRecord record = recordOf(0);
        QVERIFY(!spool.keep(path, record).isEmpty());

        const pid_t child = ::fork();
        if (child == 0) {
            DyingSink dying(file);
            spool.deliver(dying);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(rowsOf(path), QByteArrayList{records::csvRow(record)});
        QCOMPARE(spool.keptFor(path).size(), 1);

        QCOMPARE(spool.deliver(file).delivered, QStringList{idOf(record)});
        QCOMPARE(rowsOf(path), QByteArrayList{records::csvRow(record)});
        QVERIFY(spool.keptFor(path).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRecordSpool)
#include "test_record_spool.moc"
