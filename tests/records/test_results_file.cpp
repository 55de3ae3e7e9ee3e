// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results_fixture.h"
#include "small_file_system.h"

#include "records/exam_record.h"
#include "records/record_column.h"
#include "records/results_file.h"
#include "words/record_words.h"

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <thread>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Kind = records::RecordProblem::Kind;

namespace {

// Run as root, the permission bits mean nothing unless root drops the
// capabilities that override them, for good (from the permitted set too).
bool honourPermissions()
{
    // Any other user is bound by the permission bits already, so there is nothing to drop and the
    // answer is yes at once.
    if (::geteuid() != 0)
        return true;
    // Version 3 of the call spreads its 64-bit sets over two structs of 32 bits each, hence the
    // array of two; the pid of 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    // The current sets are read first, so that the write below changes two bits and hands the rest
    // back as they were. If they cannot be read, nothing is changed and the permission cases are
    // skipped.
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // Dividing by 32 picks the struct and the remainder picks the bit: CAP_DAC_OVERRIDE is 1, so
    // it is bit 1 of data[0]. Both sets must lose it, since the kernel refuses an effective
    // capability that is not permitted, and one still permitted could be raised again.
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[capability / 32].effective &= ~(1u << (capability % 32));
        data[capability / 32].permitted &= ~(1u << (capability % 32));
    }
    // Capabilities not named above stay, so dropping these two does not take away the right to
    // mount that appendNamesTheTrueReason() needs.
    return ::syscall(SYS_capset, &header, data) == 0;
}

// A check that fails in here marks the running test as failed but returns from this helper alone;
// the caller goes on with its next line. Without permissions given, the file keeps those it was
// created with.
void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    // Opening with WriteOnly empties a file that is already there, so the bytes given are the
    // whole content afterwards. A short write counts as a failure too, as the count would differ.
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
    file.close();
    // Set last, once the content is in: a mode such as read-only would otherwise stand in the way
    // of preparing the file.
    if (permissions)
        QVERIFY(file.setPermissions(permissions));
}

using Column = records::RecordColumn;

// What the program says of the file's last failure.
QString said(const records::ResultsFile& file) { return RecordWords::problem(file.problem()); }

}  // namespace

// The data tables below keep their values by meta type, and QFETCH asks for them by the same type.
// The macro has to stand at global scope, outside the unnamed namespace, and ahead of the first
// addColumn() that names the type.
Q_DECLARE_METATYPE(records::RecordProblem::Kind)
Q_DECLARE_METATYPE(records::ExamRecord)
Q_DECLARE_METATYPE(Column)

class TestResultsFile : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test here, and what it drops does not come back: the tests after it,
    // and the threads and child processes they start, all run without the two capabilities.
    void initTestCase() { permissionsHonoured_ = honourPermissions(); }

    // Each refusal names the file and why, and leaves what is there as it was.
    void checkRefuses_data()
    {
        // The key that checkRefuses() compares to choose what to put at the path. A key that no
        // branch knows would leave a path with no file, which check() accepts, so such a row fails
        // rather than passing unnoticed.
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("a folder") << "folder" << QStringLiteral("資料夾，不是一般檔案") << Kind::NotAFile;
        // A plain open of one end of a FIFO blocks until the other end is opened, and nobody opens
        // it here. The file type has to be known before such an open, or this row would hang
        // instead of failing.
        QTest::newRow("a FIFO, never waited on") << "fifo" << QStringLiteral("具名管道") << Kind::NotAFile;
        QTest::newRow("/dev/null") << "/dev/null" << QStringLiteral("裝置") << Kind::NotAFile;
        // What counts is the target, not the link: it exists, so the refusal is NotAFile for a
        // device, and not DanglingLink as in the next row.
        QTest::newRow("a symlink to /dev/full") << "symlink" << QStringLiteral("裝置") << Kind::NotAFile;
        QTest::newRow("a symlink to a missing file")
            << "dangling symlink" << QStringLiteral("指向不存在的檔案") << Kind::DanglingLink;
        QTest::newRow("in a folder that does not exist")
            << "missing folder" << QStringLiteral("不存在") << Kind::NoFolder;
        // Looking up a path beneath a plain file fails with ENOTDIR, not ENOENT, so this is told
        // apart from the folder that does not exist and is said in the system's own words.
        QTest::newRow("in a file taken for a folder")
            << "file as folder" << qt_error_string(ENOTDIR) << Kind::Unstatable;
        QTest::newRow("a read-only file") << "read-only file" << qt_error_string(EACCES) << Kind::Unopenable;
        // Being allowed to write is not enough: the file must be readable as well, and the answer
        // is the same EACCES as for the read-only file.
        QTest::newRow("a write-only file, whose end cannot be read")
            << "write-only file" << qt_error_string(EACCES) << Kind::Unopenable;
        // The results file itself is writable and has the right header here; what the folder's
        // mode prevents is making a new file beside it, so the message has to speak of the lock
        // file.
        QTest::newRow("a read-only folder, no room for the lock")
            << "read-only folder" << QStringLiteral("鎖定檔") << Kind::LockNotPermitted;
        QTest::newRow("another program's CSV") << "foreign" << QStringLiteral("標題列") << Kind::ForeignFile;
        QTest::newRow("our header, cut short") << "cut header" << QStringLiteral("標題列") << Kind::ForeignFile;
        // Never rewritten: its rows keep the columns they were written under.
        QTest::newRow("an earlier version's file")
            << "earlier" << QStringLiteral("較早的版本寫的") << Kind::EarlierVersion;
        QTest::newRow("an earlier version's file, the mark dropped and LF line ends")
            << "earlier, LF" << QStringLiteral("較早的版本寫的") << Kind::EarlierVersion;
        QTest::newRow("an earlier version's header alone")
            << "earlier header" << QStringLiteral("請指定新的成績檔檔名") << Kind::EarlierVersion;
        QTest::newRow("no path at all") << "empty" << QStringLiteral("沒有指定") << Kind::NoPath;
    }
    void checkRefuses()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, reason);
        QFETCH(Kind, kind);
        QTemporaryDir dir;
        // The space and the Chinese characters are there on purpose for the checks below: the name
        // must come back unchanged in the problem's path and in the message.
        QString path = dir.filePath(QStringLiteral("成績 1.csv"));
        QByteArray content;
        if (setUp == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (setUp == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        } else if (setUp.startsWith(u'/')) {
            // The key is the path itself: a device that the system provides, with nothing to
            // prepare and no content to compare afterwards.
            path = setUp;
        } else if (setUp == u"symlink") {
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        } else if (setUp == u"dangling symlink") {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.csv")), path));
        } else if (setUp == u"missing folder") {
            // The folder in this path is never made, so it is the folder that is missing and not
            // merely the file.
            path = dir.filePath(QStringLiteral("沒有/成績.csv"));
        } else if (setUp == u"file as folder") {
            writeFile(dir.filePath(QStringLiteral("plain")), "x");
            path = dir.filePath(QStringLiteral("plain/成績.csv"));
        } else if (setUp == u"read-only file" || setUp == u"write-only file") {
            // With the overriding capabilities still in force, root could open the file whatever
            // its mode; check() would accept it, and the row would fail for a reason that has
            // nothing to do with the code under test.
            if (!permissionsHonoured_)
                QSKIP("root, and the capabilities overriding permissions cannot be dropped");
            content = resultsFileStart();
            // The content is a valid start of a results file, so the mode alone, 0444 or 0200, can
            // be the cause of the refusal.
            writeFile(path, content,
                      setUp == u"read-only file" ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                                 : QFile::WriteOwner);
        } else if (setUp == u"read-only folder") {
            if (!permissionsHonoured_)
                QSKIP("root, and the capabilities overriding permissions cannot be dropped");
            content = resultsFileStart();
            writeFile(path, content);
            // Mode 0500: what is in the folder can still be reached and listed, but no entry can
            // be added or removed. It must be undone before the temporary folder is deleted.
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        } else if (setUp == u"foreign") {
            content = "name,score\r\nWang,90\r\n";
            writeFile(path, content);
        } else if (setUp == u"cut header") {
            // The header ends in 號, three bytes in UTF-8, and then CR LF, so taking off five bytes
            // leaves the last column's name one character short with no line end.
            content = resultsFileStart().chopped(5);
            writeFile(path, content);
        } else if (setUp.startsWith(u"earlier")) {
            // Nine columns. The current header begins with these same nine names and adds seven
            // more, so a comparison that stopped at the end of the shorter one would take this
            // file for a current one.
            const QByteArray header =
                QStringLiteral("結束時間,考生,題目檔,起點,應輸入,作答,正確字數,每分鐘字數,評定").toUtf8();
            // %1 becomes one 字 for each cell and %2 as many X joined by bars, so the row has the
            // nine fields of its header, with every answer left blank.
            const QByteArray row =
                QStringLiteral("2026-12-22T14:05:09+08:00,王小明,/t.txt,0,%1,%2,0,0,不合格")
                    .arg(QString(exam::cellCount, u'字'), QStringList(exam::cellCount, u"X"_s).join(u'|'))
                    .toUtf8();
            if (setUp == u"earlier")
                content = "\xEF\xBB\xBF" + header + "\r\n" + row + "\r\n";
            else if (setUp == u"earlier, LF")
                content = header + "\n" + row + "\n";
            else
                content = "\xEF\xBB\xBF" + header + "\r\n";
            writeFile(path, content);
        } else if (setUp == u"empty") {
            path.clear();
        }

        records::ResultsFile file(path);
        const bool accepted = file.check();
        // Put back before the first assertion, because a failing QVERIFY returns from the test at
        // once, and the temporary folder could not delete its files while it is not writable.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!accepted);
        QVERIFY2(said(file).contains(path), qPrintable(said(file)));
        QVERIFY2(said(file).contains(reason), qPrintable(said(file)));
        QCOMPARE(file.problem().kind, kind);
        QCOMPARE(file.problem().path, path);
        // The message must name where the link points as well as the link. The target must still
        // be missing: opening the path with leave to create would have made gone.csv through the
        // link.
        if (kind == Kind::DanglingLink) {
            QCOMPARE(file.problem().linkTarget, dir.filePath(QStringLiteral("gone.csv")));
            QVERIFY2(said(file).contains(file.problem().linkTarget), qPrintable(said(file)));
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone.csv"))));
        }
        // A null content means that the case put no file of its own at the path, so there is
        // nothing to compare. For the others the owner's read right comes first, as the write-only
        // file could not be read back without it.
        if (!content.isNull()) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            QCOMPARE(fileBytes(path), content);
        }
        // A refusal must clean up after itself as well: a lock file left here would stand in the
        // way of the next program to use the path.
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
        // The file this gives has mixed line ends, LF after the header and CR LF after the row. As
        // the expected bytes are the same as those put in, check() must accept it without
        // converting anything or adding the mark.
        lfHeader.replace("\r\n", "\n");
        QTest::newRow("no file yet") << QByteArray() << resultsFileStart();
        // QByteArray("") is empty but not null, so checkAccepts() writes a file of zero bytes for
        // it. The row above has a null array and no file; a test with isEmpty() in place of
        // isNull() would make the two rows one.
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

    // The header names the columns every row fills, in order: the scored
    // exam's, then when and where it was sat and how it went.
    void csvRowFillsEveryColumn_data()
    {
        QTest::addColumn<records::ExamRecord>("record");
        QTest::addColumn<QStringList>("fields");
        // Its blanks written "X", as the board marks them.
        QStringList plainCells;
        // Cells 0, 3, 6 and so on are the blanks, so the joined field opens with X|字|字|X.
        for (int k = 0; k < exam::cellCount; ++k)
            plainCells.append(k % 3 == 0 ? u"X"_s : u"字"_s);
        const QString plainAnswers = plainCells.join(u'|');
        const QStringList before{u"2026-12-22T14:05:09+08:00"_s,
                                 u"王小明"_s,
                                 u"/home/teacher/題目.txt"_s,
                                 u"42"_s,
                                 QString(exam::cellCount, u'字'),
                                 plainAnswers,
                                 u"100"_s,
                                 u"50"_s};
        // clang-format off
        const QString id = u"3f2504e0-4f89-41d3-9a0c-0305e82c3301"_s;
        // The two times lie 121 seconds apart, from 14:03:08 to 14:05:09, yet the field reads
        // 120.0: the seconds are the record's own elapsed time and not the difference of its start
        // and end.
        QTest::newRow("scored") << plainRecord()
                                << before + QStringList{u"合格"_s, u"2026-12-22T14:03:08+08:00"_s, u"120.0"_s, u"完成"_s,
                                                        u"pc-07"_s, u"1.2.3"_s, u""_s, id};

        records::ExamRecord abandoned = plainRecord();
        abandoned.status = records::ExamRecord::Status::Abandoned;
        // 35.26 seconds is written as 35.3: rounded to one decimal, where cutting it off would
        // give 35.2.
        abandoned.elapsed = 35'260ms;
        abandoned.notes = u"拒絕貼上 2 次；視窗不在前景 12.3 秒"_s;
        QTest::newRow("abandoned: no verdict, passed or not")
            << abandoned
            << before + QStringList{u""_s, u"2026-12-22T14:03:08+08:00"_s, u"35.3"_s, u"中止"_s, u"pc-07"_s,
                                    u"1.2.3"_s, u"拒絕貼上 2 次；視窗不在前景 12.3 秒"_s, id};
        // The row above keeps its own copy of the record, so it can be changed and used again. Its
        // status and notes carry over; the 40 ms round to 0.0, and the start given with Z must
        // come out with +00:00, in the same form as other offsets.
        abandoned.passed = false;
        abandoned.elapsed = 40ms;
        abandoned.started = QDateTime::fromString(u"2026-06-01T10:00:00Z"_s, Qt::ISODate);
        QTest::newRow("abandoned at once, started at offset zero")
            << abandoned
            << before + QStringList{u""_s, u"2026-06-01T10:00:00+00:00"_s, u"0.0"_s, u"中止"_s, u"pc-07"_s,
                                    u"1.2.3"_s, u"拒絕貼上 2 次；視窗不在前景 12.3 秒"_s, id};
        // Taken afresh from plainRecord() and not from the abandoned record, so the notes field is
        // empty again.
        records::ExamRecord interrupted = plainRecord();
        interrupted.status = records::ExamRecord::Status::Interrupted;
        interrupted.elapsed = 45'000ms;
        QTest::newRow("interrupted: no verdict, passed or not")
            << interrupted
            << before + QStringList{u""_s, u"2026-12-22T14:03:08+08:00"_s, u"45.0"_s, u"中斷"_s, u"pc-07"_s,
                                    u"1.2.3"_s, u""_s, id};
        // clang-format on
    }
    void csvRowFillsEveryColumn()
    {
        QFETCH(records::ExamRecord, record);
        QFETCH(QStringList, fields);
        // The header is spelled out here rather than built from the column list, so a column
        // renamed, moved or added fails this test. It carries no mark: that belongs to the start
        // of a file.
        QCOMPARE(records::csvHeader(), u"結束時間,考生,題目檔,起點,應輸入,作答,正確字數,每分鐘字數,評定,"
                                       u"開始時間,實際秒數,狀態,座位,版本,備註,考試編號\r\n"_s.toUtf8());
        const QByteArray row = records::csvRow(record);
        QVERIFY(row.endsWith("\r\n"));
        // The one line end is the one that closes the row, so each record here takes a single line
        // of the file.
        QCOMPARE(row.count("\r\n"), 1);
        QStringList written;
        for (const QByteArray& field : csvFields(row))
            written.append(QString::fromUtf8(field));
        QCOMPARE(written, fields);
    }

    // What a spreadsheet would run as a formula is written after a "'", and
    // so is a leading "'" itself, wherever text goes; anything else as it is.
    void csvRowMarksFormulas_data()
    {
        QTest::addColumn<Column>("column");
        QTest::addColumn<QString>("text");
        // The field as csvFields() gives it back, with the CSV quoting undone. That is why the
        // HYPERLINK row expects neither quotes around it nor doubled quotes inside.
        QTest::addColumn<QString>("written");
        using enum Column;
        QTest::newRow("=") << Candidate << u"=1+1"_s << u"'=1+1"_s;
        QTest::newRow("+") << Candidate << u"+886 2 1234"_s << u"'+886 2 1234"_s;
        QTest::newRow("-") << Candidate << u"-2"_s << u"'-2"_s;
        QTest::newRow("@") << Candidate << u"@SUM(A1:A9)"_s << u"'@SUM(A1:A9)"_s;
        QTest::newRow("a tab") << Candidate << u"\t=1"_s << u"'\t=1"_s;
        QTest::newRow("a carriage return, quoted") << Candidate << u"\r=1"_s << u"'\r=1"_s;
        // Were this left as it is, the texts =1 and '=1 would both be written as '=1. With one
        // more put before it, a reader can take off a single ' and have the text back in either
        // case.
        QTest::newRow("a quote of its own") << Candidate << u"'=1"_s << u"''=1"_s;
        QTest::newRow("a formula with a comma, quoted")
            << Candidate << u"=HYPERLINK(\"x\",1)"_s << u"'=HYPERLINK(\"x\",1)"_s;
        QTest::newRow("= further in") << Candidate << u"王=1"_s << u"王=1"_s;
        QTest::newRow("a leading space") << Candidate << u" =1"_s << u" =1"_s;
        QTest::newRow("empty") << Candidate << u""_s << u""_s;
        QTest::newRow("a path") << PassagePath << u"=cmd|' /C calc'!A0"_s << u"'=cmd|' /C calc'!A0"_s;
        // One character is replaced and not added, so the text keeps its length of one character
        // for each cell.
        QTest::newRow("the characters dealt") << Expected << u"="_s + QString(exam::cellCount - 1, u'字')
                                              << u"'="_s + QString(exam::cellCount - 1, u'字');
        // The text goes into cell 0, so it opens the joined field. The mark is put once, before
        // the whole field, and the cells after it stay as they are.
        QTest::newRow("the first answer")
            << Answers << u"-"_s << u"'-|"_s + QStringList(exam::cellCount - 1, u"字"_s).join(u'|');
        QTest::newRow("a later answer") << Answers << u"字"_s << QStringList(exam::cellCount, u"字"_s).join(u'|');
        QTest::newRow("the seat") << Seat << u"@pc"_s << u"'@pc"_s;
        QTest::newRow("the notes") << Notes << u"+1"_s << u"'+1"_s;
    }
    void csvRowMarksFormulas()
    {
        QFETCH(Column, column);
        QFETCH(QString, text);
        QFETCH(QString, written);
        records::ExamRecord record = plainRecord();
        // Answers without blanks or special characters make the expected field easy to state: only
        // the cell set below can call for a mark.
        record.answers = QStringList(exam::cellCount, u"字"_s);
        switch (column) {
        case Column::Candidate:
            record.candidate = text;
            break;
        case Column::PassagePath:
            record.passagePath = text;
            break;
        case Column::Expected:
            record.expected = text;
            break;
        case Column::Answers:
            record.answers[0] = text;
            break;
        case Column::Seat:
            record.seat = text;
            break;
        case Column::Notes:
            record.notes = text;
            break;
        default:
            QFAIL("not a text column");
        }
        const QByteArrayList fields = csvFields(records::csvRow(record));
        // Nine columns and seven more. A comma or a quote in the text that was not quoted properly
        // would split the row differently, and the count would show it before any field is looked
        // up.
        QCOMPARE(fields.size(), 16);
        QCOMPARE(QString::fromUtf8(field(fields, column)), written);
        // The numbers beside it as they are.
        QCOMPARE(field(fields, Column::Offset), "42");
        QCOMPARE(field(fields, Column::Hits), "100");
    }

    // A blank is written "X", as the board marks it, and a typed "X" after a
    // "\", so that the two read back apart; an earlier version reads both
    // as "X". Any other cell is written as it is, its "\" and "|" escaped.
    void csvRowWritesBlanksAndTypedXsApart_data()
    {
        QTest::addColumn<QString>("cell");     // the record's second cell
        QTest::addColumn<QString>("written");  // how it stands in the answers field
        QTest::newRow("a blank") << u""_s << u"X"_s;
        QTest::newRow("a typed X") << u"X"_s << u"\\X"_s;
        QTest::newRow("a typed x") << u"x"_s << u"x"_s;
        // Only a cell that is exactly X could be mistaken for a blank, so a longer text keeps its
        // X without a backslash.
        QTest::newRow("two typed Xs") << u"XX"_s << u"XX"_s;
        // The bar separates cells, so one that was typed gets a backslash before it; left alone,
        // this cell would read back as two.
        QTest::newRow("an X and a bar") << u"X|"_s << u"X\\|"_s;
        // The typed backslash is doubled. Left single, the cell would stand as \X and read back as
        // a typed X, the case two rows up from the bar.
        QTest::newRow("a backslash and an X") << u"\\X"_s << u"\\\\X"_s;
        QTest::newRow("a full-width X") << u"Ｘ"_s << u"Ｘ"_s;
    }
    void csvRowWritesBlanksAndTypedXsApart()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        records::ExamRecord record = plainRecord();
        record.answers = QStringList(exam::cellCount, u"字"_s);
        // The second cell, not the first, so that the field opens with 字 and the marking of
        // formulas cannot mix with what is tested here.
        record.answers[1] = cell;
        const QByteArrayList fields = csvFields(records::csvRow(record));
        QCOMPARE(fields.size(), 16);
        // One cell before, the cell under test, and cellCount - 2 after it make up the full count;
        // a cell dropped or split in two would show.
        QCOMPARE(QString::fromUtf8(field(fields, Column::Answers)),
                 u"字|"_s + written + u"|"_s + QStringList(exam::cellCount - 2, u"字"_s).join(u'|'));
    }

    void appendMakesAgainAFileRemovedSinceTheCheck()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(said(file)));
        // The check made the file with its header, and now it is gone. append() may not take the
        // header as already written: the bytes below need it once more, ahead of the row.
        QVERIFY(QFile::remove(path));
        QVERIFY2(file.append(plainRecord()), qPrintable(said(file)));
        QCOMPARE(fileBytes(path), resultsFileStart() + records::csvRow(plainRecord()));
    }

    // The row goes to the path whatever file is there, and the append says
    // once that it is not the file checked, so the rows missing are noticed.
    void appendSaysTheFileIsNotTheOneChecked_data()
    {
        QTest::addColumn<QString>("change");
        // An empty optional stands for an append with no change to report, which is what
        // takeChange() must then give.
        QTest::addColumn<std::optional<Kind>>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("as checked") << "none" << std::optional<Kind>() << QString();
        QTest::newRow("removed") << "removed" << std::optional(Kind::RemovedSinceCheck) << QStringLiteral("被刪除");
        QTest::newRow("replaced") << "replaced" << std::optional(Kind::ReplacedSinceCheck)
                                  << QStringLiteral("換成了另一個檔案");
        QTest::newRow("replaced by an empty file")
            << "replaced, empty" << std::optional(Kind::ReplacedSinceCheck) << QStringLiteral("換成了另一個檔案");
    }
    void appendSaysTheFileIsNotTheOneChecked()
    {
        QFETCH(QString, change);
        QFETCH(std::optional<Kind>, kind);
        // This local hides the helper of the same name, so the test calls the helper as ::said().
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(::said(file)));
        const records::ExamRecord first = plainRecord();
        QVERIFY2(file.append(first), qPrintable(::said(file)));
        // The file is still the one that was checked, so the first append must leave nothing to
        // report; otherwise the result after the change below would prove nothing.
        QCOMPARE(file.takeChange(), std::nullopt);
        QByteArray expected = resultsFileStart() + records::csvRow(first);
        if (change == u"removed") {
            QVERIFY(QFile::remove(path));
            // The first row went with the file, so only the header and the next row are expected.
            expected = resultsFileStart();
        } else if (change.startsWith(u"replaced")) {
            // A copy put in its place, as a sync tool or an editor saving does;
            // an empty one is made to open with the header, as check() makes it.
            writeFile(dir.filePath(QStringLiteral("copy.csv")), change == u"replaced" ? resultsFileStart() : "");
            // A rename gives the path another file altogether. Writing to the path directly would
            // only have changed the content of the file already checked.
            QCOMPARE(::rename(QFile::encodeName(dir.filePath(QStringLiteral("copy.csv"))).constData(),
                              QFile::encodeName(path).constData()),
                     0);
            expected = resultsFileStart();
        }
        records::ExamRecord next = plainRecord();
        // With an id of its own this row differs from the first one, so the comparison of bytes
        // shows which of the two is in the file.
        next.examId = QUuid::createUuid();
        QVERIFY2(file.append(next), qPrintable(::said(file)));
        QCOMPARE(fileBytes(path), expected + records::csvRow(next));
        const std::optional<records::RecordProblem> changed = file.takeChange();
        QCOMPARE(changed ? std::optional(changed->kind) : std::nullopt, kind);
        if (changed) {
            QCOMPARE(changed->path, path);
            const QString text = RecordWords::problem(*changed);
            QVERIFY2(text.contains(path) && text.contains(said), qPrintable(text));
        }
        // Taking the change also clears it: a second call without an append in between has nothing
        // to give.
        QCOMPARE(file.takeChange(), std::nullopt);
        // Said once: the file at the path is the one the next append expects.
        QVERIFY2(file.append(plainRecord()), qPrintable(::said(file)));
        QCOMPARE(file.takeChange(), std::nullopt);
    }

    // A file put in place of the one checked that check() would refuse gets
    // no row, by append() nor by the spool's appendOnce(): the append fails
    // saying why, the file is left byte for byte, and once the checked file
    // is back the rows go to it again, with no change to report.
    void appendLeavesAForeignFileInItsPlaceAlone_data()
    {
        QTest::addColumn<QByteArray>("replacement");
        QTest::addColumn<bool>("once");  // appendOnce(), as the spool delivers
        const QByteArray earlier =
            "\xEF\xBB\xBF"
            + QStringLiteral("結束時間,考生,題目檔,起點,應輸入,作答,正確字數,每分鐘字數,評定\r\n").toUtf8();
        QTest::newRow("another program's CSV") << QByteArray("name,score\r\nann,3\r\n") << false;
        QTest::newRow("another program's CSV, by the spool") << QByteArray("name,score\r\nann,3\r\n") << true;
        QTest::newRow("another program's CSV, LF line ends, no last one") << QByteArray("name,score\nann,3") << false;
        QTest::newRow("an earlier version's file") << earlier << false;
        QTest::newRow("our header, cut short") << resultsFileStart().chopped(5) << false;
    }
    void appendLeavesAForeignFileInItsPlaceAlone()
    {
        QFETCH(QByteArray, replacement);
        QFETCH(bool, once);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        const QString kept = dir.filePath(QStringLiteral("kept.csv"));
        // rename() puts the file over whatever is at the target, which QFile::rename() refuses to
        // do; the move back at the end needs that. It also keeps the file the same one, where a
        // copy would count as replaced.
        const auto move = [](const QString& from, const QString& to) {
            return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(said(file)));
        QVERIFY2(file.append(plainRecord()), qPrintable(said(file)));
        // The header and one row, kept to show later that the file moved away and back has gained
        // exactly one row.
        const QByteArray checked = fileBytes(path);
        QVERIFY(move(path, kept));
        writeFile(path, replacement);

        records::ExamRecord next = plainRecord();
        next.examId = QUuid::createUuid();
        const QByteArray row = records::csvRow(next);
        // append() takes the record and appendOnce() the finished row with the exam's id, given
        // without braces as in the row's last field. Both ways must refuse the file alike.
        QVERIFY(!(once ? file.appendOnce(row, next.examId.toString(QUuid::WithoutBraces)) : file.append(next)));
        QCOMPARE(file.problem().kind, Kind::ForeignSwappedIn);
        QCOMPARE(file.problem().path, path);
        for (const QString& words : {path, QStringLiteral("換成了另一個檔案"), QStringLiteral("標題列")})
            QVERIFY2(said(file).contains(words), qPrintable(said(file)));
        QCOMPARE(fileBytes(path), replacement);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
        // The refusal is told by problem() alone. A change is reported for a row that did go to
        // another file, and here no row was written.
        QCOMPARE(file.takeChange(), std::nullopt);
        // Tried again, as the spool does every half minute: still nothing.
        QVERIFY(!file.append(next));
        QCOMPARE(fileBytes(path), replacement);

        QVERIFY(move(kept, path));
        QVERIFY2(once ? file.appendOnce(row, next.examId.toString(QUuid::WithoutBraces)) : file.append(next),
                 qPrintable(said(file)));
        // The row stands once: the attempts that failed left nothing waiting that would now be
        // written along with it.
        QCOMPARE(fileBytes(path), checked + row);
        QCOMPARE(file.takeChange(), std::nullopt);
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
            // The lock file names the child's process as its holder. Leaving by _exit() also keeps
            // the child from running on through the rest of the tests as a second copy of this
            // program.
            QLockFile lock(path + QStringLiteral(".lock"));
            ::_exit(lock.tryLock(0) ? 0 : 1);  // no destructor: the lock stays
        }
        int status = 0;
        // Waiting is part of the setup: until it is collected, a child that has ended still
        // occupies its process id, and the lock would seem to have a living holder.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Makes sure that a lock is really left over; without one the append below would succeed
        // and show nothing.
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
        // The holder is this very process, which is alive, so the lock cannot be taken over as a
        // dead program's. It also makes the pid expected in the message and in the problem known.
        QVERIFY(held.tryLock(0));
        file.setLockTimeout(200ms);
        QVERIFY(!file.append(plainRecord()));
        QVERIFY2(said(file).contains(path), qPrintable(said(file)));
        QVERIFY2(said(file).contains(held.fileName()), qPrintable(said(file)));
        QVERIFY2(said(file).contains(QString::number(QCoreApplication::applicationPid())), qPrintable(said(file)));
        QCOMPARE(file.problem().kind, Kind::LockHeld);
        QCOMPARE(file.problem().holder.pid, QCoreApplication::applicationPid());
        QCOMPARE(fileBytes(path), resultsFileStart());

        // Running out of time is not final: the same object appends again once the lock is free,
        // unlike after giveUp().
        held.unlock();
        QVERIFY2(file.append(plainRecord()), qPrintable(said(file)));
        QCOMPARE(fileBytes(path), resultsFileStart() + records::csvRow(plainRecord()));
    }

    // Given up on from another thread, as the program closes, the wait for a
    // live program's lock ends at once, long before its ten seconds, and so
    // does every later append, the lock gone or not; nothing is written.
    void giveUpEndsTheWaitForALock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(said(file)));
        QLockFile held(path + QStringLiteral(".lock"));
        QVERIFY(held.tryLock(0));
        // The pause lets append() reach its wait first, so that giveUp() has to end a wait under
        // way and not merely prevent one.
        std::thread giver([&file] {
            std::this_thread::sleep_for(200ms);
            file.giveUp();
        });
        QElapsedTimer clock;
        clock.start();
        const bool appended = file.append(plainRecord());
        const qint64 took = clock.elapsed();
        // Joined before anything is checked: a failing QVERIFY returns at once, and destroying a
        // thread that is still joinable ends the whole program.
        giver.join();
        QVERIFY(!appended);
        QCOMPARE(file.problem().kind, Kind::GivenUp);
        // The lower bound shows that the append did wait, the upper one that it was woken and did
        // not run on to its time limit.
        QVERIFY2(took >= 200 && took < 1000, qPrintable(QString::number(took)));
        QVERIFY2(said(file).contains(path), qPrintable(said(file)));

        held.unlock();
        const records::ExamRecord record = plainRecord();
        // The lock is free by now, so only the giving up can be what refuses this row. It goes by
        // appendOnce(), to show that both ways in are closed.
        QVERIFY(!file.appendOnce(records::csvRow(record), record.examId.toString(QUuid::WithoutBraces)));
        QCOMPARE(file.problem().kind, Kind::GivenUp);
        QCOMPARE(fileBytes(path), resultsFileStart());
    }

    // The disk filled up after the check: the append says so, naming the file.
    void appendReportsAFullDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(said(file)));
        QVERIFY(QFile::remove(path));
        // /dev/full can be opened, but every write to it fails with ENOSPC, which gives a full
        // disk without filling one. check() refuses such a link, so it can only be put here
        // afterwards.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        QVERIFY(!file.append(plainRecord()));
        QVERIFY2(said(file).contains(path), qPrintable(said(file)));
        QVERIFY2(said(file).contains(qt_error_string(ENOSPC)), qPrintable(said(file)));
        QCOMPARE(file.problem().kind, Kind::WriteFailed);
        QCOMPARE(file.problem().error, ENOSPC);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
    }

    // Each errno an invigilator acts on, in words, the system's own beside them.
    void reasonsAreSaidInWords_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("words");
        QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("磁碟已滿");
        QTest::newRow("EDQUOT") << EDQUOT << QStringLiteral("磁碟配額");
        QTest::newRow("EROFS") << EROFS << QStringLiteral("唯讀");
        QTest::newRow("EACCES") << EACCES << QStringLiteral("沒有寫入權限");
        QTest::newRow("ENOENT") << ENOENT << QStringLiteral("資料夾已不存在");
        // This errno and the two after it share one wording, a shared folder that has dropped off;
        // the system's text beside it still tells them apart.
        QTest::newRow("ENOTCONN") << ENOTCONN << QStringLiteral("共用資料夾已斷線");
        QTest::newRow("ESTALE") << ESTALE << QStringLiteral("共用資料夾已斷線");
        QTest::newRow("EIO") << EIO << QStringLiteral("共用資料夾已斷線");
    }
    void reasonsAreSaidInWords()
    {
        QFETCH(int, error);
        QFETCH(QString, words);
        // The words must not depend on which step failed: four kinds with each of the eight errnos
        // give 32 messages, and every one has to hold the words, the system's text and the path.
        for (const Kind kind : {Kind::WriteFailed, Kind::SyncFailed, Kind::Unopenable, Kind::LockUnmade}) {
            const QString text = RecordWords::problem(
                {.kind = kind, .path = QStringLiteral("/srv/r.csv"), .error = error, .lockFile = u"/srv/r.csv.lock"_s});
            QVERIFY2(text.contains(words) && text.contains(qt_error_string(error)) && text.contains(u"/srv/r.csv"),
                     qPrintable(text));
        }
    }

    // A fault on a real file system after the check: the append names the
    // errno of the call that failed, not a step before it (the lock file is
    // the first thing made, and QLockFile says only that it could not).
    void appendNamesTheTrueReason_data() { SmallFileSystem::addFaultRows(); }
    void appendNamesTheTrueReason()
    {
        QFETCH(QString, fault);
        QFETCH(int, error);
        QFETCH(QString, reason);
        SmallFileSystem disk;
        if (!disk.mounted())
            QSKIP("mounting a small tmpfs needs root");
        // A folder inside the mounted file system and not its root, as a mount point cannot be
        // removed while it is in use.
        const QString folder = disk.filePath(QStringLiteral("班級"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/results.csv");
        records::ResultsFile file(path);
        // The check comes before the fault, so the header is in place and whatever goes wrong does
        // so in the append.
        QVERIFY2(file.check(), qPrintable(said(file)));
        QVERIFY(disk.cause(fault, folder));

        QVERIFY(!file.append(plainRecord()));
        QCOMPARE(file.problem().error, error);
        QVERIFY2(said(file).contains(path), qPrintable(said(file)));
        QVERIFY2(said(file).contains(reason), qPrintable(said(file)));
        QVERIFY2(said(file).contains(qt_error_string(error)), qPrintable(said(file)));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock.probe")));
        // Wherever the folder is still there, the failed append must have left the header alone,
        // with no part of the row after it.
        if (fault != u"no folder")
            QCOMPARE(fileBytes(path), resultsFileStart());
    }

private:
    // False until initTestCase() has run, and false if the dropping failed: the cases that depend
    // on permissions are then skipped and not reported as failures.
    bool permissionsHonoured_ = false;
};

// Starts a QCoreApplication, so the tests run without a display. The include after it brings in
// the meta-object code that Q_OBJECT needs for a class defined in a source file.
QTEST_GUILESS_MAIN(TestResultsFile)
#include "test_results_file.moc"
