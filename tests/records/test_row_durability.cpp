// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Run with syscall_log preloaded (LD_PRELOAD): the order of the system calls
// a results file and the spool make, as that library logs them.

#include "results_fixture.h"

#include "records/record_spool.h"
#include "records/results_file.h"
#include "words/record_words.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What is done to the results file between its check() and the logged append.
enum class Before { CheckLogged, Checked, Removed, CutOff };

struct Call {
    QByteArray name;
    QString path;
    QString to;  // where a rename moves `path`
};

// Logs the calls made while it lives, through the preloaded library.
class SyscallLog {
public:
    explicit SyscallLog(QString path) : path_(std::move(path)) { qputenv("KESTRAND_SYSCALL_LOG", path_.toLocal8Bit()); }
    ~SyscallLog() { stop(); }
    void stop() { qunsetenv("KESTRAND_SYSCALL_LOG"); }

    QList<Call> calls() const
    {
        QList<Call> calls;
        for (const QByteArray& line : fileBytes(path_).split('\n')) {
            const QByteArrayList fields = line.split('\t');
            if (fields.size() >= 2 && !fields[0].isEmpty())
                calls.append({fields[0], QFile::decodeName(fields[1]),
                              fields.size() > 2 ? QFile::decodeName(fields[2]) : QString()});
        }
        return calls;
    }

private:
    QString path_;
};

// Where a writer is cut off while it keeps a record in the spool.
enum class KilledAfter { Write, Sync, Rename };

// A record of an exam of its own, as the spool keeps one.
records::ExamRecord spooledRecord()
{
    records::ExamRecord record = plainRecord();
    record.examId = QUuid::createUuid();
    return record;
}

}  // namespace

Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(KilledAfter)

class TestRowDurability : public QObject {
    Q_OBJECT
private slots:
    void onTheDiskBeforeTheLockGoes_data()
    {
        QTest::addColumn<Before>("before");
        QTest::newRow("a new file: its header by check(), then a row") << Before::CheckLogged;
        QTest::newRow("a row after those before") << Before::Checked;
        QTest::newRow("a file removed since check(): header and row") << Before::Removed;
        QTest::newRow("a row after one cut off") << Before::CutOff;
    }

    // Every byte written to the results file is flushed to the disk (fsync)
    // before its lock file is removed: the next program to take the lock
    // never finds the file's end short of a row that was reported written.
    void onTheDiskBeforeTheLockGoes()
    {
        QFETCH(Before, before);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(u"成績.csv"_s);
        const QString lockPath = path + u".lock"_s;
        records::ResultsFile results(path);
        std::optional<SyscallLog> log;
        if (before == Before::CheckLogged)
            log.emplace(folder.filePath(u"calls.log"_s));
        QVERIFY2(results.check(), qPrintable(RecordWords::problem(results.problem())));
        if (before == Before::Removed)
            QVERIFY(QFile::remove(path));
        if (before == Before::CutOff) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write(records::csvRow(plainRecord()).first(100)) == 100);
        }
        if (!log)
            log.emplace(folder.filePath(u"calls.log"_s));

        QVERIFY2(results.append(plainRecord()), qPrintable(RecordWords::problem(results.problem())));
        log->stop();

        const QList<Call> calls = log->calls();
        bool unsynced = false;
        int writes = 0;
        int syncs = 0;
        int unlocks = 0;
        QStringList seen;
        for (const Call& call : calls) {
            if (call.path != path && call.path != lockPath)
                continue;
            seen << QString::fromLatin1(call.name) + u' ' + QFileInfo(call.path).fileName();
            if (call.path == path && call.name == "write") {
                unsynced = true;
                ++writes;
            } else if (call.path == path && (call.name == "fsync" || call.name == "fdatasync")) {
                unsynced = false;
                ++syncs;
            } else if (call.path == lockPath && call.name == "unlink") {
                QVERIFY2(!unsynced, qPrintable(u"the lock went before the row was synced: "_s + seen.join(u", "_s)));
                ++unlocks;
            }
        }
        QVERIFY2(writes > 0 && unlocks > 0,
                 qPrintable(u"is syscall_log preloaded? %1 calls logged: "_s.arg(calls.size()) + seen.join(u", "_s)));
        QVERIFY2(syncs > 0, qPrintable(u"never synced: "_s + seen.join(u", "_s)));
        QVERIFY2(!unsynced, qPrintable(u"written after the last sync: "_s + seen.join(u", "_s)));
        QVERIFY(fileBytes(path).endsWith(records::csvRow(plainRecord())));
    }

    void aKeptRecordIsOnTheDiskUnderItsName_data()
    {
        QTest::addColumn<bool>("keptBefore");
        QTest::newRow("a record of its own") << false;
        QTest::newRow("in place of one kept for its exam before") << true;
    }

    // A record is kept as durably as a row is appended: written under
    // another name and synced, then renamed to its own and the folder
    // synced, so that a crash or a power cut leaves either no record or the
    // whole one, never a name holding less.
    void aKeptRecordIsOnTheDiskUnderItsName()
    {
        QFETCH(bool, keptBefore);
        QTemporaryDir dir;
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        records::ExamRecord record = spooledRecord();
        if (keptBefore) {
            QVERIFY(!spool.keep(u"/srv/results.csv"_s, record).isEmpty());
            record.hits = 12;
        }
        SyscallLog log(dir.filePath(u"calls.log"_s));
        const QString kept = spool.keep(u"/srv/results.csv"_s, record);
        log.stop();
        QVERIFY(!kept.isEmpty());

        QString temporary;
        bool unsynced = false;
        bool renamed = false;
        bool folderSynced = false;
        QStringList seen;
        for (const Call& call : log.calls()) {
            if (!call.path.startsWith(spool.folder()))
                continue;
            seen << QString::fromLatin1(call.name) + u' ' + QFileInfo(call.path).fileName()
                        + (call.to.isEmpty() ? QString() : u' ' + QFileInfo(call.to).fileName());
            const QString where = seen.join(u", "_s);
            if (call.name == "write") {
                QVERIFY2(call.path != kept, qPrintable(u"written under its own name: "_s + where));
                QVERIFY2(!renamed, qPrintable(u"written after its rename: "_s + where));
                temporary = call.path;
                unsynced = true;
            } else if ((call.name == "fsync" || call.name == "fdatasync") && call.path == temporary) {
                unsynced = false;
            } else if (call.name.startsWith("rename")) {
                QVERIFY2(call.path == temporary && call.to == kept, qPrintable(u"another rename: "_s + where));
                QVERIFY2(!unsynced, qPrintable(u"renamed before it was synced: "_s + where));
                renamed = true;
            } else if (call.name == "fsync" && call.path == spool.folder() && renamed) {
                folderSynced = true;
            }
        }
        const QString where = seen.join(u", "_s);
        QVERIFY2(!temporary.isEmpty(), qPrintable(u"is syscall_log preloaded? "_s + where));
        QVERIFY2(renamed, qPrintable(u"never renamed to its name: "_s + where));
        QVERIFY2(folderSynced, qPrintable(u"the folder not synced after the rename: "_s + where));
        QCOMPARE(fileBytes(kept), "/srv/results.csv\n" + records::csvRow(record));
        QVERIFY(!QFileInfo::exists(temporary));
    }

    void aWriterKilledWhileKeepingLeavesNoHalfRecord_data()
    {
        QTest::addColumn<KilledAfter>("killedAfter");
        QTest::addColumn<bool>("keptBefore");
        QTest::newRow("after the write") << KilledAfter::Write << false;
        QTest::newRow("after the sync") << KilledAfter::Sync << false;
        QTest::newRow("after the write, one kept before") << KilledAfter::Write << true;
        QTest::newRow("after the sync, one kept before") << KilledAfter::Sync << true;
        QTest::newRow("after the rename") << KilledAfter::Rename << false;
    }

    // A writer killed (SIGKILL) while it keeps a record: before the rename
    // the spool holds what it held before, the record kept earlier for the
    // exam if any, whole; after it, the new record, whole. No cut-off file
    // is ever taken for a record.
    void aWriterKilledWhileKeepingLeavesNoHalfRecord()
    {
        QFETCH(KilledAfter, killedAfter);
        QFETCH(bool, keptBefore);
        QTemporaryDir dir;
        const QString destination = dir.filePath(u"results.csv"_s);
        records::RecordSpool spool(dir.filePath(u"spool"_s));
        records::ExamRecord earlier = spooledRecord();
        earlier.status = records::ExamRecord::Status::Interrupted;
        if (keptBefore)
            QVERIFY(!spool.keep(destination, earlier).isEmpty());
        records::ExamRecord record = earlier;
        record.status = records::ExamRecord::Status::Completed;

        const char* call = killedAfter == KilledAfter::Write  ? "write"
                           : killedAfter == KilledAfter::Sync ? "fsync"
                                                              : "rename";
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("KESTRAND_SYSCALL_KILL_AFTER", call, 1);
            spool.keep(destination, record);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "is syscall_log preloaded?");

        const QList<records::RecordSpool::Kept> kept = spool.keptFor(destination);
        if (killedAfter == KilledAfter::Rename) {
            QCOMPARE(kept.size(), 1);
            QCOMPARE(kept[0].row, records::csvRow(record));
        } else if (keptBefore) {
            QCOMPARE(kept.size(), 1);
            QCOMPARE(kept[0].row, records::csvRow(earlier));
        } else {
            QCOMPARE(kept.size(), 0);
        }
        QCOMPARE(QDir(spool.folder()).entryList({u"*.record"_s}, QDir::Files).size(), kept.size());

        // The next keep of the exam takes the place of whatever was left.
        QVERIFY(!spool.keep(destination, record).isEmpty());
        const QList<records::RecordSpool::Kept> again = spool.keptFor(destination);
        QCOMPARE(again.size(), 1);
        QCOMPARE(again[0].row, records::csvRow(record));
    }
};

QTEST_GUILESS_MAIN(TestRowDurability)
#include "test_row_durability.moc"
