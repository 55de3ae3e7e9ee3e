// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/results_source.h"

#include "records/results_file.h"
#include "records/server_uri.h"
#include "results_fixture.h"
#include "words/record_words.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtPlugin>

using namespace Qt::StringLiterals;
using records::ExamRecord;
using records::RecordProblem;
using namespace Qt::StringLiterals;

// The PostgreSQL plug-in linked in: a URI is read, and refused, through it.
Q_IMPORT_PLUGIN(PostgresqlPlugin)

namespace {

// Records whose fields are as awkward as the file allows: formula-like and
// quoted texts, line ends, cells holding the answers field's own separators.
QList<ExamRecord> awkwardRecords()
{
    ExamRecord plain = plainRecord();
    ExamRecord awkward = plainRecord();
    // A fresh id, because the three records here start as copies of the same fixture and the test
    // that asks for single exams by id needs them told apart.
    awkward.examId = QUuid::createUuid();
    awkward.candidate = QStringLiteral("=1+1");
    awkward.seat = QStringLiteral("'A, \"3\"");
    awkward.notes = QStringLiteral("拒絕貼上 2 次；\r\n第二行");
    awkward.passagePath = QStringLiteral("/tmp/a,b\nc.txt");
    awkward.answers[0] = QStringLiteral("水孩");
    awkward.answers[1] = QStringLiteral("|");
    awkward.answers[2] = QStringLiteral("\\");
    // The cell reads a, backslash, bar, b, so the separator comes right after a backslash inside
    // the text.
    awkward.answers[3] = QStringLiteral("a\\|b");
    // The last of the 150 cells, so a lone backslash stands where no further separator follows it.
    awkward.answers[149] = QStringLiteral("\\");
    ExamRecord abandoned = plainRecord();
    abandoned.examId = QUuid::createUuid();
    abandoned.status = ExamRecord::Status::Abandoned;
    abandoned.passed = false;
    abandoned.elapsed = std::chrono::milliseconds(33'300);
    return {plain, awkward, abandoned};
}

// Joins the rows with nothing between them, since csvRow() ends its own row, and adds no header;
// callers put resultsFileStart() in front.
QByteArray rowsOf(const QList<ExamRecord>& list)
{
    QByteArray bytes;
    for (const ExamRecord& record : list)
        bytes += records::csvRow(record);
    return bytes;
}

}  // namespace

class TestResultsSource : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, so a folder that could not be made shows up
    // here and not as a puzzling read error later.
    void init() { QVERIFY(dir_.isValid()); }

    // What the results file keeps comes back field for field, whichever
    // board choice is made.
    void readsBackWhatWasWritten()
    {
        const QString path = dir_.filePath(QStringLiteral("results.csv"));
        records::ResultsFile file(path);
        QVERIFY(file.check());
        QList<ExamRecord> written = awkwardRecords();
        ExamRecord interrupted = written[2];
        interrupted.examId = QUuid::createUuid();
        interrupted.status = ExamRecord::Status::Interrupted;
        written.append(interrupted);
        for (const ExamRecord& record : written)
            QVERIFY(file.append(record));

        RecordProblem problem;
        const std::optional<records::ResultsRead> read = records::readResults(path, problem);
        QVERIFY(read);
        QCOMPARE(read->unreadableRows, 0);
        QCOMPARE(read->records.size(), written.size());
        for (qsizetype k = 0; k < written.size(); ++k)
            QCOMPARE(records::recordFields(read->records[k]), records::recordFields(written[k]));
        QCOMPARE(read->records[1].answers[1], QStringLiteral("|"));
        QCOMPARE(read->records[2].status, ExamRecord::Status::Abandoned);
        QCOMPARE(read->records[3].status, ExamRecord::Status::Interrupted);

        const std::optional<records::ResultsRead> light =
            records::readResults(path, problem, records::BoardReading::Skipped);
        QVERIFY(light);
        QCOMPARE(light->records.size(), written.size());
        QVERIFY(light->records[1].answers.isEmpty());
        QVERIFY(light->records[1].expected.isEmpty());
        QCOMPARE(light->records[1].candidate, written[1].candidate);
        QCOMPARE(light->records[1].notes, written[1].notes);
        QCOMPARE(light->records[1].examId, written[1].examId);

        // Only the exams asked for, the others passed over.
        const QSet<QUuid> only{written[2].examId, written[1].examId};
        const std::optional<records::ResultsRead> some =
            records::readResults(path, problem, records::BoardReading::Read, only);
        QVERIFY(some);
        QCOMPARE(some->unreadableRows, 0);
        QCOMPARE(some->records.size(), 2);
        QCOMPARE(records::recordFields(some->records[0]), records::recordFields(written[1]));
        QCOMPARE(records::recordFields(some->records[1]), records::recordFields(written[2]));
    }

    // Under "X" prompts, a typed "X" and a blank come back apart, as the
    // exam scored them, and so does every other cell.
    void blanksAndTypedXsReadBackApart()
    {
        const QString path = dir_.filePath(QStringLiteral("x.csv"));
        records::ResultsFile file(path);
        QVERIFY(file.check());
        const ExamRecord written = xPromptRecord();
        QVERIFY(file.append(written));

        RecordProblem problem;
        const std::optional<records::ResultsRead> read = records::readResults(path, problem);
        QVERIFY(read);
        QCOMPARE(read->records.size(), 1);
        QCOMPARE(read->records[0].answers, written.answers);
        QCOMPARE(read->records[0].answers[0], QStringLiteral("X"));
        QCOMPARE(read->records[0].answers[1], QString());
        QCOMPARE(records::recordFields(read->records[0]), records::recordFields(written));
    }

    // An earlier version wrote a typed "X" as it wrote a blank: under "X"
    // prompts, the row's count of right cells tells which were typed, the
    // first ones where it cannot tell which. A blank elsewhere is a blank.
    void anEarlierVersionsRowReadsAsItWasScored_data()
    {
        QTest::addColumn<QString>("prompts");       // the first five; the rest are "字"
        QTest::addColumn<QStringList>("cells");     // the first five as the board showed them; the rest "字"
        QTest::addColumn<int>("hits");              // as the row says
        QTest::addColumn<QStringList>("readBack");  // the first five
        const QString one = u"X字字字字"_s;
        const QString two = u"XX字字字"_s;
        const QStringList rest(3, u"字"_s);
        const QStringList xRight = QStringList{u"X"_s, u"字"_s} + rest;
        const QStringList xx = QStringList{u"X"_s, u"X"_s} + rest;
        const QStringList typedAndBlank = QStringList{u"X"_s, u""_s} + rest;
        const QStringList blanks = QStringList{u""_s, u""_s} + rest;
        QTest::newRow("one X prompt, typed") << one << xRight << 150 << xRight;
        QTest::newRow("one X prompt, blank") << one << xRight << 149 << QStringList{u""_s, u"字"_s} + rest;
        QTest::newRow("two X prompts, both typed") << two << xx << 150 << xx;
        QTest::newRow("two X prompts, one typed") << two << xx << 149 << typedAndBlank;
        QTest::newRow("two X prompts, both blank") << two << xx << 148 << blanks;
        QTest::newRow("an X under another prompt") << one << xx << 149 << typedAndBlank;
        QTest::newRow("a count no board gives")
            << one << QStringList{u"X"_s, u"錯"_s} + rest << 150 << QStringList{u""_s, u"錯"_s} + rest;
        QTest::newRow("a count under what it scores") << two << xx << 100 << blanks;
    }
    void anEarlierVersionsRowReadsAsItWasScored()
    {
        QFETCH(QString, prompts);
        QFETCH(QStringList, cells);
        QFETCH(int, hits);
        QFETCH(QStringList, readBack);
        ExamRecord earlier = plainRecord();
        earlier.expected = prompts + QString(exam::cellCount - prompts.size(), u'字');
        earlier.answers = cells + QStringList(exam::cellCount - cells.size(), QStringLiteral("字"));
        earlier.hits = hits;
        const QString path = dir_.filePath(QStringLiteral("earlier.csv"));
        writeFile(path, resultsFileStart() + earlierRow(earlier));

        RecordProblem problem;
        const std::optional<records::ResultsRead> read = records::readResults(path, problem);
        QVERIFY(read);
        QCOMPARE(read->records.size(), 1);
        QCOMPARE(read->records[0].answers.mid(0, readBack.size()), readBack);
        QCOMPARE(read->records[0].answers.mid(readBack.size()),
                 QStringList(exam::cellCount - readBack.size(), QStringLiteral("字")));
        QCOMPARE(read->records[0].hits, hits);
    }

    // Rows that are not the program's are counted, never taken for records,
    // and the rows around them are read.
    void unreadableRows_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("unreadable");

        const QByteArray good = rowsOf(awkwardRecords());
        const QByteArray one = records::csvRow(plainRecord());
        QByteArray noId = one;
        noId.replace(QByteArray("3f2504e0-4f89-41d3-9a0c-0305e82c3301"), QByteArray("not an id"));
        QByteArray shortBoard = one;
        const QByteArray cell = QByteArray("|字");
        shortBoard.remove(shortBoard.indexOf(cell), cell.size());
        QByteArray badVerdict = one;
        badVerdict.replace(QByteArray(",合格,"), QByteArray(",及格,"));
        QByteArray noVerdict = one;
        noVerdict.replace(QByteArray(",合格,"), QByteArray(",,"));
        QByteArray badStatus = one;
        badStatus.replace(QByteArray(",完成,"), QByteArray(",完了,"));
        ExamRecord abandoned = plainRecord();
        abandoned.status = ExamRecord::Status::Abandoned;
        QByteArray abandonedPassed = records::csvRow(abandoned);
        abandonedPassed.replace(QByteArray(",50,,"), QByteArray(",50,合格,"));
        // clang-format off
        QTest::newRow("none") << QByteArray() << 0 << 0;
        QTest::newRow("whole") << good << 3 << 0;
        QTest::newRow("last row cut") << good + one.first(300) << 3 << 1;
        QTest::newRow("hand-typed line") << one + "王小明,100\r\n" + one << 2 << 1;
        QTest::newRow("exam id not one") << one + noId << 1 << 1;
        QTest::newRow("149 cells") << shortBoard + one << 1 << 1;
        QTest::newRow("unknown verdict") << badVerdict << 0 << 1;
        QTest::newRow("completed without a verdict") << noVerdict + one << 1 << 1;
        QTest::newRow("abandoned with a verdict") << abandonedPassed + records::csvRow(abandoned) << 1 << 1;
        QTest::newRow("unknown status") << badStatus << 0 << 1;
        // clang-format on
    }
    void unreadableRows()
    {
        QFETCH(QByteArray, rows);
        QFETCH(int, records);
        QFETCH(int, unreadable);
        const QString path = dir_.filePath(QStringLiteral("rows.csv"));
        writeFile(path, resultsFileStart() + rows);
        RecordProblem problem;
        const std::optional<records::ResultsRead> read = records::readResults(path, problem);
        QVERIFY(read);
        QCOMPARE(read->records.size(), records);
        QCOMPARE(read->unreadableRows, unreadable);
    }

    // Many rows, read in pieces: a row across a piece's end is read whole.
    void manyRows()
    {
        const QString path = dir_.filePath(QStringLiteral("many.csv"));
        QByteArray bytes = resultsFileStart();
        ExamRecord record = plainRecord();
        // The line end, comma and quotes inside the field mean that a piece may also end within
        // quoted text.
        record.notes = QStringLiteral("第一行\r\n第二行, \"引號\"");
        constexpr int count = 3000;
        for (int k = 0; k < count; ++k) {
            record.examId = QUuid::createUuid();
            // Keeps speeds within 0 to 75 while the board stays the same, so the speed read back
            // is the stored one.
            record.speed = k % 76;
            bytes += records::csvRow(record);
        }
        // Guards the test's premise: 2 MiB over 3000 rows is about 700 bytes a row, and with much
        // shorter rows the file might no longer span several pieces.
        QVERIFY(bytes.size() > 2 * (1 << 20));
        writeFile(path, bytes);
        RecordProblem problem;
        const std::optional<records::ResultsRead> read = records::readResults(path, problem);
        QVERIFY(read);
        QCOMPARE(read->unreadableRows, 0);
        QCOMPARE(read->records.size(), count);
        // The last k is 2999, and 2999 % 76 is 35, so a lost or repeated row near the end would
        // show.
        QCOMPARE(read->records.last().speed, (count - 1) % 76);
        QCOMPARE(read->records[1234].notes, record.notes);
    }

    void refusedSources_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<RecordProblem::Kind>("kind");
        QTest::addColumn<int>("error");

        // clang-format off
        QTest::newRow("missing") << QStringLiteral("missing.csv") << QByteArray() << RecordProblem::Kind::SourceUnreadable << ENOENT;
        // The dot makes the path name the temporary folder itself. The error is 0 because the
        // refusal rests on what the path is, not on a failed system call.
        QTest::newRow("folder") << QStringLiteral(".") << QByteArray() << RecordProblem::Kind::SourceNotAFile << 0;
        QTest::newRow("another file") << QStringLiteral("notes.txt") << QByteArray("名單\r\n") << RecordProblem::Kind::SourceForeign << 0;
        QTest::newRow("header cut") << QStringLiteral("cut.csv") << resultsFileStart().first(20) << RecordProblem::Kind::SourceForeign << 0;
        // The byte order mark and the line end are in place, so the header's wording decides
        // between earlier and foreign.
        QTest::newRow("earlier version") << QStringLiteral("old.csv")
            << QByteArray("\xEF\xBB\xBF") + records::earlierCsvHeader() + "\r\n" << RecordProblem::Kind::SourceEarlier << 0;
        // clang-format on
    }
    void refusedSources()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(RecordProblem::Kind, kind);
        QFETCH(int, error);
        const QString path = dir_.filePath(name);
        // Empty content means that no file is made: missing.csv stays missing and the folder is
        // not opened for writing.
        if (!content.isEmpty())
            writeFile(path, content);
        RecordProblem problem;
        QVERIFY(!records::readResults(path, problem));
        QCOMPARE(problem.kind, kind);
        // The path is reported as it was passed in, even for the folder, whose path ends in a dot.
        QCOMPARE(problem.path, path);
        QCOMPARE(problem.error, error);
    }

    // A URI with a password is refused before any connection is tried, and
    // the refusal, as --summary and --slip print it, shows the URI with the
    // password replaced, wherever libpq finds one.
    void passwordIsNeverShown_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<RecordProblem::Kind>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("secret");
        using enum RecordProblem::Kind;
        QTest::newRow("in the user part") << u"postgresql://u:secret@h.invalid/db"_s << PasswordInUri
                                          << u"postgresql://u:***@h.invalid/db"_s << u"secret"_s;
        QTest::newRow("in the query") << u"postgres://u@h.invalid/db?sslmode=require&password=secret"_s << PasswordInUri
                                      << u"postgres://u@h.invalid/db?sslmode=require&password=***"_s << u"secret"_s;
        QTest::newRow("in the query, its key percent-encoded")
            << u"postgresql://u@h.invalid/db?pass%77ord=secret"_s << PasswordInUri
            << u"postgresql://u@h.invalid/db?pass%77ord=***"_s << u"secret"_s;
        QTest::newRow("in both") << u"postgresql://u:secret@h.invalid/db?password=secret2"_s << PasswordInUri
                                 << u"postgresql://u:***@h.invalid/db?password=***"_s << u"secret"_s;
        QTest::newRow("holding a question mark") << u"postgresql://u:se?cret@h.invalid/db"_s << PasswordInUri
                                                 << u"postgresql://u:***@h.invalid/db"_s << u"se?cret"_s;
        QTest::newRow("in a URI libpq cannot read, which its words quote")
            << u"postgresql://u:secret@[::1/db"_s << BadUri << u"postgresql://u:***@[::1/db"_s << u"secret"_s;
        QTest::newRow("a password libpq cannot decode, which its words quote")
            << u"postgresql://u:se%zzcret@h.invalid/db"_s << BadUri << u"postgresql://u:***@h.invalid/db"_s
            << u"se%zzcret"_s;
    }
    void passwordIsNeverShown()
    {
        QFETCH(QString, uri);
        QFETCH(RecordProblem::Kind, kind);
        QFETCH(QString, shown);
        QFETCH(QString, secret);
        RecordProblem problem;
        QVERIFY(!records::readResults(uri, problem));
        QCOMPARE(problem.kind, kind);
        QCOMPARE(problem.path, uri);
        const QString words = RecordWords::problem(problem);
        QVERIFY2(words.contains(shown), qPrintable(words));
        QVERIFY2(!words.contains(secret), qPrintable(words));
        QCOMPARE(records::withoutPassword(uri), shown);
    }

private:
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // Truncating matters for rows.csv, which is written anew for each data row and could
        // otherwise keep the tail of a longer one.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Buffered bytes reach the file when it is closed by its destructor on return, before the
        // caller reads it.
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Made once with the test object and removed, with the files in it, when that object is
    // destroyed.
    QTemporaryDir dir_;
};

// Runs the tests under QCoreApplication, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestResultsSource)
#include "test_results_source.moc"
