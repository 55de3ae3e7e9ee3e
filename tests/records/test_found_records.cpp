// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/found_records.h"

#include "results_fixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using records::ExamRecord;

namespace {

// plainRecord() as another exam: its own id, candidate and first answer.
ExamRecord examOf(const QString& candidate)
{
    ExamRecord record = plainRecord();
    record.examId = QUuid::createUuid();
    record.candidate = candidate;
    record.answers[1] = candidate;
    return record;
}

}  // namespace

class TestFoundRecords : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir_.isValid()); }

    // Each exam asked for, in the order asked, with its board, from
    // whichever source holds it; one no source holds is missing.
    void findsEachExamAskedFor()
    {
        const ExamRecord first = examOf(u"甲"_s);
        const ExamRecord second = examOf(u"乙"_s);
        const ExamRecord third = examOf(u"丙"_s);
        const QString a = write(u"a.csv"_s, {first, second});
        const QString b = write(u"b.csv"_s, {third});
        const QUuid nowhere = QUuid::createUuid();

        records::RecordProblem problem;
        const std::optional<records::FoundRecords> found =
            records::findRecords({a, b}, {third.examId, nowhere, first.examId}, problem);
        QVERIFY(found);
        QCOMPARE(found->records.size(), 3);
        QVERIFY(found->records[0]);
        QCOMPARE(records::recordFields(*found->records[0]), records::recordFields(third));
        QVERIFY(!found->records[1]);
        QVERIFY(found->records[2]);
        QCOMPARE(records::recordFields(*found->records[2]), records::recordFields(first));
        QCOMPARE(found->records[2]->answers, first.answers);
        QCOMPARE(found->missing(), 1);
        QCOMPARE(found->unreadableRows, 0);
    }

    // An exam in two sources, asked for twice, has each source's record, in
    // the sources' order; asked for once more than the sources hold it, the
    // last is missing.
    void anExamAskedForTwiceHasEachSourcesRecord()
    {
        ExamRecord inA = examOf(u"丁"_s);
        ExamRecord inB = inA;
        inB.notes = u"從另一間考場的檔案"_s;
        const QString a = write(u"a.csv"_s, {inA});
        const QString b = write(u"b.csv"_s, {inB});

        records::RecordProblem problem;
        const std::optional<records::FoundRecords> found =
            records::findRecords({a, b}, {inA.examId, inA.examId, inA.examId}, problem);
        QVERIFY(found);
        QCOMPARE(found->records.size(), 3);
        QVERIFY(found->records[0] && found->records[1]);
        QCOMPARE(found->records[0]->notes, inA.notes);
        QCOMPARE(found->records[1]->notes, inB.notes);
        QVERIFY(!found->records[2]);
        QCOMPARE(found->missing(), 1);
    }

    // Rows of any source that cannot be read are counted: the record not
    // found may be among them.
    void unreadableRowsAreCounted()
    {
        const ExamRecord kept = examOf(u"戊"_s);
        const ExamRecord cut = examOf(u"己"_s);
        const QString whole = write(u"whole.csv"_s, {kept});
        QByteArray bytes = resultsFileStart() + records::csvRow(kept) + records::csvRow(cut);
        bytes.chop(5);
        const QString cutShort = writeBytes(u"cut.csv"_s, bytes);

        records::RecordProblem problem;
        const std::optional<records::FoundRecords> found =
            records::findRecords({whole, cutShort}, {cut.examId, kept.examId}, problem);
        QVERIFY(found);
        QVERIFY(!found->records[0]);
        QVERIFY(found->records[1]);
        QCOMPARE(found->records[1]->examId, kept.examId);
        QCOMPARE(found->unreadableRows, 1);
    }

    // A source that cannot be read at all stops the search, naming it.
    void aSourceThatCannotBeReadIsSaid()
    {
        const QString a = write(u"a.csv"_s, {examOf(u"庚"_s)});
        const QString gone = dir_.filePath(u"gone.csv"_s);
        records::RecordProblem problem;
        QVERIFY(!records::findRecords({a, gone}, {plainRecord().examId}, problem));
        QCOMPARE(problem.kind, records::RecordProblem::Kind::SourceUnreadable);
        QCOMPARE(problem.path, gone);
    }

private:
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QString write(const QString& name, const QList<ExamRecord>& list)
    {
        QByteArray bytes = resultsFileStart();
        for (const ExamRecord& record : list)
            bytes += records::csvRow(record);
        return writeBytes(name, bytes);
    }

    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestFoundRecords)
#include "test_found_records.moc"
