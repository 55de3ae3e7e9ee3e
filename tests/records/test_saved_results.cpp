// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Results files as a spreadsheet saves them back (tests/spreadsheet_fixture.h):
// each read by every reader's one reader, checked and appended to as the
// program does, the appended row in the file's own style; and rows that are
// no record named by their line and why.

#include "records/found_records.h"
#include "records/results_file.h"
#include "records/results_rows.h"
#include "records/results_source.h"
#include "results_fixture.h"
#include "spreadsheet_fixture.h"
#include "words/record_words.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using records::ExamRecord;
using records::RecordColumn;
using records::RecordProblem;
using records::RowFault;

namespace {

const QByteArray mark("\xEF\xBB\xBF");

// A class's rows as awkward as the file allows: formula-like texts the
// program marks, quotes and commas, line ends (LF, which a spreadsheet
// keeps), an abandoned exam's 33.3 seconds, cells holding "|" and "\", a
// typed "X".
QList<ExamRecord> classRows()
{
    ExamRecord plain = plainRecord();
    ExamRecord awkward = plainRecord();
    awkward.examId = QUuid(u"{11111111-4f89-41d3-9a0c-0305e82c3301}"_s);
    awkward.candidate = u"=1+1"_s;
    awkward.seat = u"'A, \"3\""_s;
    awkward.notes = u"拒絕貼上 2 次；\n第二行"_s;
    awkward.passagePath = u"/tmp/a,b\nc.txt"_s;
    awkward.answers[0] = u"-"_s;
    awkward.answers[1] = u"|"_s;
    awkward.answers[2] = u"a\\|b"_s;
    ExamRecord abandoned = xPromptRecord();
    abandoned.examId = QUuid(u"{22222222-4f89-41d3-9a0c-0305e82c3301}"_s);
    abandoned.status = ExamRecord::Status::Abandoned;
    abandoned.passed = false;
    abandoned.elapsed = std::chrono::milliseconds(33'300);
    abandoned.candidate = u"+886 2 1234"_s;
    return {plain, awkward, abandoned};
}

ExamRecord newRecord()
{
    ExamRecord record = plainRecord();
    record.candidate = u"林美玲"_s;
    record.examId = QUuid(u"{33333333-4f89-41d3-9a0c-0305e82c3301}"_s);
    return record;
}

// The row the program appends, in a file of line end `lineEnd`.
QByteArray rowIn(const ExamRecord& record, const QByteArray& lineEnd)
{
    return records::csvRow(record).chopped(2) + lineEnd;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QList<QStringList> fieldsOf(const QList<ExamRecord>& list)
{
    QList<QStringList> fields;
    for (const ExamRecord& record : list)
        fields.append(records::recordFields(record));
    return fields;
}

}  // namespace

Q_DECLARE_METATYPE(SavedStyle)

class TestSavedResults : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir_.isValid()); }

    void styles_data()
    {
        QTest::addColumn<SavedStyle>("style");
        QTest::newRow("LibreOffice, text quoted as needed") << SavedStyle{};
        QTest::newRow("LibreOffice, every text cell quoted") << SavedStyle{.quoting = Quoting::AllText};
        QTest::newRow("the mark and CRLF, every text cell quoted")
            << SavedStyle{.quoting = Quoting::AllText, .lineEnd = "\r\n", .mark = true};
        QTest::newRow("the mark and LF") << SavedStyle{.mark = true};
        QTest::newRow("CRLF without the mark") << SavedStyle{.lineEnd = "\r\n"};
    }

    // Read back record for record, 120 read as 120.0; checked and appended
    // to in the file's own line end, its mark or none kept; a kept record
    // already there, its id quoted or not, appended nothing.
    void styles()
    {
        QFETCH(SavedStyle, style);
        const QString path = dir_.filePath(u"saved.csv"_s);
        const QList<ExamRecord> rows = classRows();
        const QByteArray saved = savedFile(rows, style);
        QCOMPARE(saved.contains(",120,"), true);
        writeFile(path, saved);

        RecordProblem problem;
        std::optional<records::ResultsRead> read = records::readResults(path, problem);
        QVERIFY2(read, qPrintable(RecordWords::problem(problem)));
        QCOMPARE(read->unreadableRows, 0);
        QCOMPARE(fieldsOf(read->records), fieldsOf(rows));
        QCOMPARE(read->records[0].elapsed, std::chrono::milliseconds(120'000));
        QCOMPARE(read->records[2].answers, rows[2].answers);

        records::ResultsFile file(path);
        QVERIFY2(file.check(), qPrintable(RecordWords::problem(file.problem())));
        QCOMPARE(fileBytes(path), saved);
        QVERIFY(file.append(newRecord()));
        QCOMPARE(fileBytes(path), saved + rowIn(newRecord(), style.lineEnd));
        const QByteArray appended = fileBytes(path);
        QVERIFY(file.appendOnce(records::csvRow(rows[1]), rows[1].examId.toString(QUuid::WithoutBraces)));
        QCOMPARE(fileBytes(path), appended);

        read = records::readResults(path, problem);
        QVERIFY(read);
        QCOMPARE(read->unreadableRows, 0);
        QCOMPARE(fieldsOf(read->records), fieldsOf(rows + QList{newRecord()}));
    }

    // The reader's view of a saved file's start: its header, mark and line end.
    void startOfASavedFile_data()
    {
        QTest::addColumn<SavedStyle>("style");
        QTest::newRow("LibreOffice's") << SavedStyle{.quoting = Quoting::AllText};
        QTest::newRow("the program's own") << SavedStyle{.lineEnd = "\r\n", .mark = true};
    }
    void startOfASavedFile()
    {
        QFETCH(SavedStyle, style);
        records::ResultsRows rows;
        int taken = 0;
        rows.feed(savedFile(classRows(), style), [&taken](QByteArrayView, qint64) { ++taken; });
        rows.finish();
        QCOMPARE(rows.header(), records::ResultsRows::Header::Ours);
        QCOMPARE(rows.byteOrderMark(), style.mark);
        QCOMPARE(rows.lineEnd(), style.lineEnd);
        QCOMPARE(taken, 3);
    }

    // A row cut short in a saved file (a spreadsheet's save over a share
    // gone, the program's own append cut off) is closed off in the file's
    // line end before the next row, and the rows around it still read.
    void cutRowClosedInTheFilesStyle_data()
    {
        QTest::addColumn<SavedStyle>("style");
        QTest::addColumn<int>("cutAt");  // of the cut row's bytes, from its end
        QTest::addColumn<QByteArray>("closing");
        QTest::newRow("inside a quoted field, LF")
            << SavedStyle{.quoting = Quoting::AllText} << 20 << QByteArray("\"\n");
        QTest::newRow("between fields, LF") << SavedStyle{} << 38 << QByteArray("\n");
        QTest::newRow("inside a quoted field, CRLF")
            << SavedStyle{.quoting = Quoting::AllText, .lineEnd = "\r\n", .mark = true} << 20 << QByteArray("\"\r\n");
    }
    void cutRowClosedInTheFilesStyle()
    {
        QFETCH(SavedStyle, style);
        QFETCH(int, cutAt);
        QFETCH(QByteArray, closing);
        const QString path = dir_.filePath(u"cut.csv"_s);
        const QList<ExamRecord> rows = classRows();
        const QByteArray whole = savedFile(rows.first(2), style);
        const QByteArray cut = whole + savedRow(writtenFields(rows[2]), style).chopped(cutAt);
        writeFile(path, cut);
        records::ResultsFile file(path);
        QVERIFY(file.check());
        QVERIFY(file.append(newRecord()));
        QCOMPARE(fileBytes(path), cut + closing + rowIn(newRecord(), style.lineEnd));

        RecordProblem problem;
        const std::optional<records::ResultsRead> read = records::readResults(path, problem);
        QVERIFY(read);
        QCOMPARE(read->unreadableRows, 1);
        QCOMPARE(fieldsOf(read->records), fieldsOf(QList{rows[0], rows[1], newRecord()}));
    }

    // A file refused by one reader is refused by all, for the same reason:
    // an earlier version's file, saved by a spreadsheet or not, is said to be
    // one; another program's is another program's.
    void refusedAlike_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<RecordProblem::Kind>("readKind");
        QTest::addColumn<RecordProblem::Kind>("checkKind");
        using enum RecordProblem::Kind;
        QStringList titles;
        for (int k = 0; k <= int(RecordColumn::Verdict); ++k)
            titles.append(records::columnTitle(RecordColumn(k)));
        const QByteArray earlierRow = "2026-01-05T09:00:00+08:00,王小明,/p.txt,0,字,字,1,1,不合格";
        QTest::newRow("an earlier version's") << mark + titles.join(u',').toUtf8() + "\r\n" + earlierRow + "\r\n"
                                              << SourceEarlier << EarlierVersion;
        QTest::newRow("an earlier version's, saved by LibreOffice")
            << savedRow(titles, {.quoting = Quoting::AllText}, true) + earlierRow + "\n"
            << SourceEarlier << EarlierVersion;
        QTest::newRow("an earlier version's, its line ends LF") << mark + titles.join(u',').toUtf8() + "\n"
                                                                << SourceEarlier << EarlierVersion;
        QTest::newRow("a header with a column more") << savedFile({}, {}).chopped(1) + ",分數\n"
                                                     << SourceForeign << ForeignFile;
        QTest::newRow("another program's") << QByteArray("名單,分數\n王小明,1\n") << SourceForeign << ForeignFile;
        QTest::newRow("the header without its line end")
            << savedFile({}, {}).chopped(1) << SourceForeign << ForeignFile;
        QTest::newRow("the header read with the wrong character set")
            << QString::fromLatin1(savedFile({}, {})).toUtf8() << SourceForeign << ForeignFile;
    }
    void refusedAlike()
    {
        QFETCH(QByteArray, content);
        QFETCH(RecordProblem::Kind, readKind);
        QFETCH(RecordProblem::Kind, checkKind);
        const QString path = dir_.filePath(u"refused.csv"_s);
        writeFile(path, content);
        RecordProblem problem;
        QVERIFY(!records::readResults(path, problem));
        QCOMPARE(problem.kind, readKind);
        records::ResultsFile file(path);
        QVERIFY(!file.check());
        QCOMPARE(file.problem().kind, checkKind);
        QCOMPARE(fileBytes(path), content);
    }

    // The first row that is no record is named by the line it starts on
    // (rows before it may span lines) and why; those after it are counted.
    void faultsNamed_data()
    {
        QTest::addColumn<QByteArray>("rows");  // after the header, line 1
        QTest::addColumn<RowFault::Kind>("kind");
        QTest::addColumn<qint64>("line");
        QTest::addColumn<int>("detail");  // FieldCount: the fields; FieldUnread: the column
        QTest::addColumn<QString>("said");
        using enum RowFault::Kind;
        const SavedStyle style{.quoting = Quoting::AllText};
        const QList<ExamRecord> rows = classRows();
        const QByteArray plain = savedRow(writtenFields(rows[0]), style);
        const QByteArray twoLines = savedRow(writtenFields(rows[1]), style);  // its note and path span 3 lines
        const auto with = [&](RecordColumn column, const QString& text) {
            QStringList fields = writtenFields(rows[0]);
            field(fields, column) = text;
            return savedRow(fields, style);
        };
        QTest::newRow("a hand-typed line after rows of several lines")
            << plain + twoLines + "王小明,100\n" + plain << FieldCount << qint64(6) << 2 << u"有 2 欄"_s;
        QTest::newRow("a speed that is no number") << plain + with(RecordColumn::Speed, u"快"_s) << FieldUnread
                                                   << qint64(3) << int(RecordColumn::Speed) << u"每分鐘字數"_s;
        QTest::newRow("seconds in words") << with(RecordColumn::Seconds, u"兩分鐘"_s) << FieldUnread << qint64(2)
                                          << int(RecordColumn::Seconds) << u"實際秒數"_s;
        QTest::newRow("an exam id edited") << with(RecordColumn::ExamId, u"exam-7"_s) << FieldUnread << qint64(2)
                                           << int(RecordColumn::ExamId) << u"考試編號"_s;
        QTest::newRow("a quote inside a field not quoted")
            << plain + QByteArray(plain).replace("\"王小明\"", "王\"小\"明") << StrayQuote << qint64(3) << 0
            << u"引號"_s;
        QTest::newRow("text after a closing quote") << QByteArray(plain).replace("\"王小明\"", "\"王\"小\"明\"") + plain
                                                    << AfterQuote << qint64(2) << 0 << u"引號"_s;
        QTest::newRow("the last row cut") << plain + plain.chopped(30) << Cut << qint64(3) << 0 << u"中斷"_s;
    }
    void faultsNamed()
    {
        QFETCH(QByteArray, rows);
        QFETCH(RowFault::Kind, kind);
        QFETCH(qint64, line);
        QFETCH(int, detail);
        QFETCH(QString, said);
        const QString path = dir_.filePath(u"faults.csv"_s);
        writeFile(path, savedFile({}, {.quoting = Quoting::AllText}) + rows);
        RecordProblem problem;
        const std::optional<records::ResultsRead> read = records::readResults(path, problem);
        QVERIFY(read);
        QVERIFY(read->firstFault);
        QCOMPARE(read->firstFault->kind, kind);
        QCOMPARE(read->firstFault->line, line);
        if (kind == RowFault::Kind::FieldCount)
            QCOMPARE(read->firstFault->fields, detail);
        if (kind == RowFault::Kind::FieldUnread)
            QCOMPARE(int(read->firstFault->column), detail);
        const QString words = RecordWords::unreadableRows(path, read->unreadableRows, read->firstFault);
        QVERIFY2(words.contains(u"第 %1 行"_s.arg(line)) && words.contains(said), qPrintable(words));
    }

    // Looking exams up, a row whose id was edited may be the exam looked
    // for: counted and named, never passed over as another exam's.
    void anEditedIdIsNotAnotherExams()
    {
        const QString path = dir_.filePath(u"edited.csv"_s);
        const QList<ExamRecord> rows = classRows();
        QStringList edited = writtenFields(rows[1]);
        field(edited, RecordColumn::ExamId) = u"11111111-4f89-41d3-9a0c"_s;
        writeFile(path, savedFile({rows[0]}, {}) + savedRow(edited, {}));
        RecordProblem problem;
        const std::optional<records::FoundRecords> found = records::findRecords({path}, {rows[1].examId}, problem);
        QVERIFY(found);
        QCOMPARE(found->missing(), 1);
        QCOMPARE(found->unreadableRows, 1);
        QVERIFY(found->firstFault);
        QCOMPARE(found->firstFault->line, 3);
        QCOMPARE(found->firstFault->column, RecordColumn::ExamId);
    }

private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestSavedResults)
#include "test_saved_results.moc"
