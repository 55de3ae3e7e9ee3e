// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results_fixture.h"
#include "slip_reading.h"
#include "spreadsheet_fixture.h"

#include "records/exam_record.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The exam of the file's second row, by its id.
const QString secondId = u"5b1f7c42-9d3e-4a61-8c0b-2f6e9a7d1c35"_s;

// Two exams of two candidates.
QList<records::ExamRecord> twoExams()
{
    records::ExamRecord second = plainRecord();
    second.candidate = u"李大同"_s;
    second.seat = u"機房 2-11"_s;
    second.speed = 8;
    second.hits = 17;
    second.passed = false;
    second.notes = u"視窗不在前景 12.0 秒"_s;
    second.examId = QUuid(secondId);
    return {plainRecord(), second};
}

// Those exams as the program writes them.
QByteArray resultsFile()
{
    QByteArray bytes = resultsFileStart();
    for (const records::ExamRecord& record : twoExams())
        bytes += records::csvRow(record);
    return bytes;
}

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The real binary, with no display at all: an X display that is not there
// and no Wayland one, so that only a run that needs none can succeed. Its
// runtime folder is one of its own, as a session gives it, so that Qt has
// nothing to say of a missing one. Given `configuration`, a folder, the
// system's file and the user's are read there and nowhere else.
Run kestrand(const QStringList& arguments, const QString& configuration = QString())
{
    const QTemporaryDir runtime;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"DISPLAY"_s, u":99"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    if (!configuration.isEmpty()) {
        environment.insert(u"XDG_CONFIG_DIRS"_s, configuration + u"/system"_s);
        environment.insert(u"XDG_CONFIG_HOME"_s, configuration + u"/user"_s);
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KESTRAND_BINARY), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestSlipCommand : public QObject {
    Q_OBJECT
private slots:
    void writesTheSlipOfTheExamNamed_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("as the program writes it") << resultsFile();
        QTest::newRow("saved by LibreOffice") << savedFile(twoExams(), {});
        QTest::newRow("saved by LibreOffice, every text cell quoted")
            << savedFile(twoExams(), {.quoting = Quoting::AllText});
    }

    // The slip of the exam named, and of no other, in a PDF; said on
    // standard output, with status 0.
    void writesTheSlipOfTheExamNamed()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString results = dir.filePath(u"班級 甲.csv"_s);
        QVERIFY(writeFile(results, file));
        const QString pdf = dir.filePath(u"成績單.pdf"_s);

        const Run run = kestrand({u"--slip"_s, results, secondId.toUpper(), pdf});

        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString());
        QVERIFY2(run.out.startsWith(u"kestrand: "_s) && run.out.contains(pdf) && run.out.endsWith(u'\n'),
                 qPrintable(run.out));
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfText(pdf);
        for (const QString& words : {u"李大同"_s, u"機房 2-11"_s, secondId, u"17 / 150"_s, u"每分鐘 8 字"_s,
                                     u"評定：不合格"_s, u"視窗不在前景 12.0 秒"_s})
            QVERIFY2(text.contains(words), qPrintable(u"no \"%1\" in:\n%2"_s.arg(words, text)));
        QVERIFY2(!text.contains(plainRecord().candidate), qPrintable(text));
    }

    // The centre's name the lab's file configures heads the slip, in place
    // of the program's name.
    void headedByTheConfiguredCentre()
    {
        QTemporaryDir dir;
        const QString results = dir.filePath(u"results.csv"_s);
        QVERIFY(writeFile(results, resultsFile()));
        QVERIFY(QDir(dir.path()).mkpath(u"system/kestrand"_s));
        QVERIFY(writeFile(dir.filePath(u"system/kestrand/kestrand.conf"_s),
                          u"centre=臺中市勞工局職訓中心\n[locked]\ncentre=true\n"_s.toUtf8()));
        QVERIFY(QDir(dir.path()).mkpath(u"user/kestrand"_s));
        QVERIFY(writeFile(dir.filePath(u"user/kestrand/kestrand.conf"_s), u"centre=別的名字\n"_s.toUtf8()));
        const QString pdf = dir.filePath(u"slip.pdf"_s);

        const Run run = kestrand({u"--slip"_s, results, secondId, pdf}, dir.path());

        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QString text = pdfText(pdf);
        QVERIFY2(text.trimmed().startsWith(u"臺中市勞工局職訓中心"_s), qPrintable(text));
        QVERIFY2(text.contains(u"李大同"_s), qPrintable(text));
        QVERIFY2(!text.contains(u"別的名字"_s) && !text.contains(u"Kestrand 中文打字測驗成績單"_s), qPrintable(text));
        QVERIFY2(run.err.contains(u"centre ignored"_s), qPrintable(run.err));
    }

    void marksEveryCellAsTheExamScoredIt_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("this version's row") << resultsFileStart() + records::csvRow(xPromptRecord());
        QTest::newRow("an earlier version's row") << resultsFileStart() + earlierRow(xPromptRecord());
        QTest::newRow("this version's row, saved by LibreOffice")
            << savedFile({xPromptRecord()}, {.quoting = Quoting::AllText});
    }

    // Under "X" prompts, a blank is red on the slip and a typed "X" is not,
    // as the exam scored them.
    void marksEveryCellAsTheExamScoredIt()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString results = dir.filePath(u"results.csv"_s);
        QVERIFY(writeFile(results, file));
        const QString pdf = dir.filePath(u"slip.pdf"_s);

        const Run run = kestrand({u"--slip"_s, results, xPromptRecord().examId.toString(QUuid::WithoutBraces), pdf});

        QVERIFY2(run.status == 0, qPrintable(run.err));
        QList<int> wrong;
        for (int k = 0; k < exam::cellCount; ++k) {
            if (xPromptRecordWrong(k))
                wrong.append(k);
        }
        QCOMPARE(redCells(pdf), wrong);
    }

    void refuses_data()
    {
        // In the arguments, "@" stands for the test's folder.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("says");  // on standard error, besides "kestrand: "
        QTest::addColumn<QString>("pdf");       // where no file may be left; empty: none
        const QString results = u"@/results.csv"_s;
        const QString id = plainRecord().examId.toString(QUuid::WithoutBraces);
        QTest::newRow("no such results file") << QStringList{u"--slip"_s, u"@/gone.csv"_s, id, u"@/s.pdf"_s}
                                              << QStringList{u"@/gone.csv"_s} << u"@/s.pdf"_s;
        QTest::newRow("not a results file") << QStringList{u"--slip"_s, u"@/foreign.csv"_s, id, u"@/s.pdf"_s}
                                            << QStringList{u"@/foreign.csv"_s} << u"@/s.pdf"_s;
        QTest::newRow("an id that is no exam id")
            << QStringList{u"--slip"_s, results, u"exam-7"_s, u"@/s.pdf"_s}
            << QStringList{u"'exam-7' is not an exam id"_s, u"kestrand --help"_s} << u"@/s.pdf"_s;
        QTest::newRow("an id in no record")
            << QStringList{u"--slip"_s, results, u"00000000-0000-4000-8000-000000000000"_s, u"@/s.pdf"_s}
            << QStringList{results, u"00000000-0000-4000-8000-000000000000"_s, u"沒有考試編號"_s} << u"@/s.pdf"_s;
        QTest::newRow("an id only in a row cut short")
            << QStringList{u"--slip"_s, u"@/cut.csv"_s, secondId, u"@/s.pdf"_s}
            << QStringList{u"@/cut.csv"_s, secondId, u"1 列無法讀取"_s, u"第一列在第 3 行：它到檔尾就中斷了"_s}
            << u"@/s.pdf"_s;
        QTest::newRow("OUT.pdf in a folder that is not there")
            << QStringList{u"--slip"_s, results, id, u"@/gone/s.pdf"_s}
            << QStringList{u"@/gone/s.pdf"_s, u"無法寫入成績單"_s} << u"@/gone/s.pdf"_s;
        QTest::newRow("OUT.pdf a folder") << QStringList{u"--slip"_s, results, id, u"@/folder"_s}
                                          << QStringList{u"@/folder"_s, u"無法寫入成績單"_s} << QString();
        QTest::newRow("no OUT.pdf") << QStringList{u"--slip"_s, results, id}
                                    << QStringList{u"2 given"_s, u"kestrand --help"_s} << QString();
    }

    // Status 2 and the reason on standard error, nothing on standard output,
    // and no PDF.
    void refuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, says);
        QFETCH(QString, pdf);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(u"results.csv"_s), resultsFile()));
        QVERIFY(writeFile(dir.filePath(u"foreign.csv"_s), "name,mark\r\nLee,7\r\n"));
        const QByteArray whole = resultsFile();
        QVERIFY(writeFile(dir.filePath(u"cut.csv"_s), whole.left(whole.size() - 5)));
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        for (QString& argument : arguments)
            argument.replace(u'@', dir.path());
        for (QString& words : says)
            words.replace(u'@', dir.path());
        pdf.replace(u'@', dir.path());

        const Run run = kestrand(arguments);

        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(u"kestrand: "_s), qPrintable(run.err));
        for (const QString& words : says)
            QVERIFY2(run.err.contains(words), qPrintable(u"no \"%1\" in: %2"_s.arg(words, run.err)));
        if (!pdf.isEmpty())
            QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(!QFileInfo(dir.filePath(u"folder"_s)).isFile());
    }
};

QTEST_GUILESS_MAIN(TestSlipCommand)
#include "test_slip_command.moc"
