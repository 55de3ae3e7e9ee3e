// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/roster.h"

#include <QTest>

using namespace Qt::StringLiterals;
using records::RosterFault;

// Feeds the bytes of small roster files to readRoster() and checks both lists it returns, the
// entries it accepted and the faults it found. One pair of slots takes files that must read
// without a fault, the other files with bad lines, where the good lines must still be kept.
// Entries and faults are compared in order, so a change in the order they are reported in fails as
// well.
Q_DECLARE_METATYPE(RosterFault::Kind)

// A roster file's candidates, and every line that is not one named by its
// line and why, as --sitting-new says them.
class TestRoster : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void namesEveryBadLine_data();
    void namesEveryBadLine();
};

void TestRoster::reads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("candidates");  // number=name, in the file's order

    QTest::newRow("with the titles, CRLF")
        << "准考證號,姓名\r\nA01,王小明\r\nA02,陳大文\r\n"_ba << QStringList{u"A01=王小明"_s, u"A02=陳大文"_s};
    QTest::newRow("no titles, LF, no last line end")
        << "A01,王小明\nA02,陳大文"_ba << QStringList{u"A01=王小明"_s, u"A02=陳大文"_s};
    QTest::newRow("a byte-order mark and the titles quoted")
        << "\xEF\xBB\xBF\"准考證號\",\"姓名\"\r\n\"A01\",\"王小明\"\r\n"_ba << QStringList{u"A01=王小明"_s};
    // Inside a quoted field a comma is text and a doubled quote stands for one, so the name reads
    // 陳, "大"文.
    QTest::newRow("a comma and a quote in a name")
        << "A01,\"陳, \"\"大\"\"文\"\n"_ba << QStringList{u"A01=陳, \"大\"文"_s};
    // The leading apostrophe is dropped but the zeros stay: a number is kept as text, so 007 does
    // not become 7.
    QTest::newRow("a spreadsheet's text mark before a number") << "'007,林小華\n"_ba << QStringList{u"007=林小華"_s};
    // An empty line gives neither an entry nor a fault.
    QTest::newRow("spaces trimmed, empty lines passed over")
        << "\n A01 , 王小明 \r\n\r\nA02,陳大文\n"_ba << QStringList{u"A01=王小明"_s, u"A02=陳大文"_s};
    // Further down the same words are an ordinary row, read as a candidate.
    QTest::newRow("the titles only on the first line")
        << "A01,王小明\n准考證號,姓名\n"_ba << QStringList{u"A01=王小明"_s, u"准考證號=姓名"_s};
}

void TestRoster::reads()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, candidates);

    const records::Roster roster = records::readRoster(file);
    QVERIFY(roster.faults.isEmpty());
    QStringList read;
    for (const records::RosterEntry& entry : roster.entries)
        read << entry.number + u'=' + entry.name;
    QCOMPARE(read, candidates);
}

void TestRoster::namesEveryBadLine_data()
{
    QTest::addColumn<QByteArray>("file");
    // Lines count from 1, with the titles' line included.
    QTest::addColumn<QList<qint64>>("lines");
    QTest::addColumn<QList<RosterFault::Kind>>("kinds");
    QTest::addColumn<QStringList>("kept");  // the numbers of the good lines

    using Kind = RosterFault::Kind;
    QTest::newRow("each fault once")
        << "准考證號,姓名\r\nA01,王小明\r\nA02\r\n,無號\r\nA01,又一個\r\nA05,\"x\"y\r\nA06, \r\nA07,王\u200b明\r\n"
           "A08,甲,乙\r\nA09,林小華\r\n"_ba
        << QList<qint64>{3, 4, 5, 6, 7, 8, 9}
        << QList<Kind>{Kind::FieldCount, Kind::BadNumber, Kind::Repeated,  Kind::Unsplit,
                       Kind::BadName,    Kind::BadName,   Kind::FieldCount}
        << QStringList{u"A01"_s, u"A09"_s};
    // A name that spans lines, quoted, is one row: the lines after it counted on.
    QTest::newRow("a line end inside quotes") << "A01,\"王\n小明\"\nA02\nA03,林\n"_ba << QList<qint64>{1, 3}
                                              << QList<Kind>{Kind::BadName, Kind::FieldCount} << QStringList{u"A03"_s};
    // As a spreadsheet in Taiwan saves CSV by default: Big5 (王小明 as A4FD A470 A9FA).
    QTest::newRow("a line in Big5") << "A01,\xA4\xFD\xA4\x70\xA9\xFA\nA02,陳大文\n"_ba << QList<qint64>{1}
                                    << QList<Kind>{Kind::NotUtf8} << QStringList{u"A02"_s};
    QTest::newRow("a quote left open to the end")
        << "A01,王小明\nA02,\"陳大文\n"_ba << QList<qint64>{2} << QList<Kind>{Kind::Unsplit} << QStringList{u"A01"_s};
}

void TestRoster::namesEveryBadLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<qint64>, lines);
    QFETCH(QList<RosterFault::Kind>, kinds);
    QFETCH(QStringList, kept);

    const records::Roster roster = records::readRoster(file);
    QList<qint64> faultLines;
    QList<RosterFault::Kind> faultKinds;
    for (const RosterFault& fault : roster.faults) {
        faultLines << fault.line;
        faultKinds << fault.kind;
    }
    QCOMPARE(faultLines, lines);
    QCOMPARE(faultKinds, kinds);
    QStringList numbers;
    for (const records::RosterEntry& entry : roster.entries)
        numbers << entry.number;
    QCOMPARE(numbers, kept);
    // A repeated number names the line that has it first.
    for (const RosterFault& fault : roster.faults)
        if (fault.kind == RosterFault::Kind::Repeated)
            QCOMPARE(fault.firstLine, 2);
}

QTEST_GUILESS_MAIN(TestRoster)
#include "test_roster.moc"
