// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results_fixture.h"

#include "records/exam_record.h"
#include "records/results_file.h"
#include "window/problem_text.h"

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Kind = records::RecordProblem::Kind;

namespace {

// Run as root, the permission bits mean nothing unless root drops the
// capabilities that override them, for good (from the permitted set too).
bool honourPermissions()
{
    if (::geteuid() != 0)
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[capability / 32].effective &= ~(1u << (capability % 32));
        data[capability / 32].permitted &= ~(1u << (capability % 32));
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
    file.close();
    if (permissions)
        QVERIFY(file.setPermissions(permissions));
}

// What the program says of the file's last failure.
QString said(const records::ResultsFile& file) { return ProblemText::record(file.problem()); }

}  // namespace

Q_DECLARE_METATYPE(records::RecordProblem::Kind)

class TestResultsFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { permissionsHonoured_ = honourPermissions(); }

    // Each refusal names the file and why, and leaves what is there as it was.
    void checkRefuses_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("a folder") << "folder" << QStringLiteral("資料夾，不是一般檔案") << Kind::NotAFile;
        QTest::newRow("a FIFO, never waited on") << "fifo" << QStringLiteral("具名管道") << Kind::NotAFile;
        QTest::newRow("/dev/null") << "/dev/null" << QStringLiteral("裝置") << Kind::NotAFile;
        QTest::newRow("a symlink to /dev/full") << "symlink" << QStringLiteral("裝置") << Kind::NotAFile;
        QTest::newRow("in a folder that does not exist")
            << "missing folder" << QStringLiteral("不存在") << Kind::NoFolder;
        QTest::newRow("in a file taken for a folder")
            << "file as folder" << qt_error_string(ENOTDIR) << Kind::Unstatable;
        QTest::newRow("a read-only file") << "read-only file" << qt_error_string(EACCES) << Kind::Unopenable;
        QTest::newRow("a write-only file, whose end cannot be read")
            << "write-only file" << qt_error_string(EACCES) << Kind::Unopenable;
        QTest::newRow("a read-only folder, no room for the lock")
            << "read-only folder" << QStringLiteral("鎖定檔") << Kind::LockNotPermitted;
        QTest::newRow("another program's CSV") << "foreign" << QStringLiteral("標題列") << Kind::ForeignFile;
        QTest::newRow("our header, cut short") << "cut header" << QStringLiteral("標題列") << Kind::ForeignFile;
        QTest::newRow("no path at all") << "empty" << QStringLiteral("沒有指定") << Kind::NoPath;
    }
    void checkRefuses()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, reason);
        QFETCH(Kind, kind);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("成績 1.csv"));
        QByteArray content;
        if (setUp == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (setUp == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        } else if (setUp.startsWith(u'/')) {
            path = setUp;
        } else if (setUp == u"symlink") {
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        } else if (setUp == u"missing folder") {
            path = dir.filePath(QStringLiteral("沒有/成績.csv"));
        } else if (setUp == u"file as folder") {
            writeFile(dir.filePath(QStringLiteral("plain")), "x");
            path = dir.filePath(QStringLiteral("plain/成績.csv"));
        } else if (setUp == u"read-only file" || setUp == u"write-only file") {
            if (!permissionsHonoured_)
                QSKIP("root, and the capabilities overriding permissions cannot be dropped");
            content = resultsFileStart();
            writeFile(path, content,
                      setUp == u"read-only file" ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                                 : QFile::WriteOwner);
        } else if (setUp == u"read-only folder") {
            if (!permissionsHonoured_)
                QSKIP("root, and the capabilities overriding permissions cannot be dropped");
            content = resultsFileStart();
            writeFile(path, content);
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        } else if (setUp == u"foreign") {
            content = "name,score\r\nWang,90\r\n";
            writeFile(path, content);
        } else if (setUp == u"cut header") {
            content = resultsFileStart().chopped(5);
            writeFile(path, content);
        } else if (setUp == u"empty") {
            path.clear();
        }

        records::ResultsFile file(path);
        const bool accepted = file.check();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!accepted);
        QVERIFY2(said(file).contains(path), qPrintable(said(file)));
        QVERIFY2(said(file).contains(reason), qPrintable(said(file)));
        QCOMPARE(file.problem().kind, kind);
        QCOMPARE(file.problem().path, path);
        if (!content.isNull()) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            QCOMPARE(fileBytes(path), content);
        }
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
    }

    // Accepted, a file ends up opening with the mark and header, and keeps
    // any rows it had.
    void checkAccepts_data()
    {
        QTest::addColumn<QByteArray>("before");  // null: no file
        QTest::addColumn<QByteArray>("after");
        const QByteArray row = records::csvRow(plainRecord());
        QByteArray lfHeader = records::csvHeader();
        lfHeader.replace("\r\n", "\n");
        QTest::newRow("no file yet") << QByteArray() << resultsFileStart();
        QTest::newRow("an empty file") << QByteArray("") << resultsFileStart();
        QTest::newRow("ours, with rows") << resultsFileStart() + row << resultsFileStart() + row;
        QTest::newRow("ours, the mark dropped and LF line ends") << lfHeader + row << lfHeader + row;
    }
    void checkAccepts()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        if (!before.isNull())
            writeFile(path, before);
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(said(file)));
        QCOMPARE(fileBytes(path), after);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
    }

    void appendMakesAgainAFileRemovedSinceTheCheck()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(said(file)));
        QVERIFY(QFile::remove(path));
        QVERIFY2(file.append(plainRecord()), qPrintable(said(file)));
        QCOMPARE(fileBytes(path), resultsFileStart() + records::csvRow(plainRecord()));
    }

    // A program that died holding the lock does not hold up the next one.
    void appendTakesOverALockLeftByADeadProgram()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(said(file)));
        const pid_t child = ::fork();
        if (child == 0) {
            QLockFile lock(path + QStringLiteral(".lock"));
            ::_exit(lock.tryLock(0) ? 0 : 1);  // no destructor: the lock stays
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".lock")));

        // Far below the stale lock time: only the dead process lets it through.
        file.setLockTimeout(1s);
        QVERIFY2(file.append(plainRecord()), qPrintable(said(file)));
        QCOMPARE(fileBytes(path), resultsFileStart() + records::csvRow(plainRecord()));
    }

    // A live program's lock is waited for, for a time, then the append fails
    // saying who holds it; nothing is written meanwhile.
    void appendGivesUpOnALockHeldTooLong()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(said(file)));
        QLockFile held(path + QStringLiteral(".lock"));
        QVERIFY(held.tryLock(0));
        file.setLockTimeout(200ms);
        QVERIFY(!file.append(plainRecord()));
        QVERIFY2(said(file).contains(path), qPrintable(said(file)));
        QVERIFY2(said(file).contains(held.fileName()), qPrintable(said(file)));
        QVERIFY2(said(file).contains(QString::number(QCoreApplication::applicationPid())), qPrintable(said(file)));
        QCOMPARE(file.problem().kind, Kind::LockHeld);
        QCOMPARE(file.problem().holder.pid, QCoreApplication::applicationPid());
        QCOMPARE(fileBytes(path), resultsFileStart());

        held.unlock();
        QVERIFY2(file.append(plainRecord()), qPrintable(said(file)));
        QCOMPARE(fileBytes(path), resultsFileStart() + records::csvRow(plainRecord()));
    }

    // The disk filled up after the check: the append says so, naming the file.
    void appendReportsAFullDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(said(file)));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        QVERIFY(!file.append(plainRecord()));
        QVERIFY2(said(file).contains(path), qPrintable(said(file)));
        QVERIFY2(said(file).contains(qt_error_string(ENOSPC)), qPrintable(said(file)));
        QCOMPARE(file.problem().kind, Kind::WriteFailed);
        QCOMPARE(file.problem().error, ENOSPC);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
    }

private:
    bool permissionsHonoured_ = false;
};

QTEST_GUILESS_MAIN(TestResultsFile)
#include "test_results_file.moc"
