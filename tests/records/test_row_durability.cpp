// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Run with syscall_log preloaded (LD_PRELOAD): the order of the system calls
// a results file makes, as that library logs them.

#include "results_fixture.h"

#include "records/results_file.h"
#include "words/record_words.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What is done to the results file between its check() and the logged append.
enum class Before { CheckLogged, Checked, Removed, CutOff };

struct Call {
    QByteArray name;
    QString path;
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
            const qsizetype tab = line.indexOf('\t');
            if (tab > 0)
                calls.append({line.left(tab), QFile::decodeName(line.sliced(tab + 1))});
        }
        return calls;
    }

private:
    QString path_;
};

}  // namespace

Q_DECLARE_METATYPE(Before)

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
};

QTEST_GUILESS_MAIN(TestRowDurability)
#include "test_row_durability.moc"
