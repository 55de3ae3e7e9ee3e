// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kestrand --summary through the real binary, with no display at all: a
// source that cannot be read is refused with status 2 and its reason, and
// no window is asked for; rows that cannot be read are said, with their
// source and count; with --pdf the summary is written without a display.

#include "class_fixture.h"
#include "results_fixture.h"
#include "slip_reading.h"
#include "spreadsheet_fixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

}  // namespace

class TestSummaryCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        // No configuration but the test's own: empty folders.
        QVERIFY(QDir(folder_.path()).mkpath(u"etc-xdg"_s));
        QVERIFY(QDir(folder_.path()).mkpath(u"config"_s));
        QVERIFY(QDir(folder_.path()).mkpath(u"a folder"_s));
        QByteArray bytes = resultsFileStart();
        for (const records::ExamRecord& record : classRecords())
            bytes += csvRow(record);
        writeFile(u"class.csv"_s, bytes);
        // A row cut by a machine that lost power mid-write, and a row edited by hand into another shape.
        QByteArray cut = resultsFileStart() + csvRow(classRecords()[0]) + "2026-12-01T09:00:00+08:00,half a\r\n";
        cut += csvRow(classRecords()[1]);
        cut += csvRow(classRecords()[2]).chopped(12);
        writeFile(u"cut.csv"_s, cut);
        writeFile(u"foreign.csv"_s, "name,score\r\nA,1\r\n");
        // The class's file as LibreOffice saves it back, both ways.
        writeFile(u"saved.csv"_s, savedFile(classRecords(), {}));
        writeFile(u"quote.csv"_s, savedFile(classRecords(), {.quoting = Quoting::AllText}));
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("says");
        QTest::newRow("no such file") << QStringList{u"missing.csv"_s} << u"missing.csv"_s << u"無法讀取成績檔"_s;
        QTest::newRow("a folder") << QStringList{u"a folder"_s} << u"a folder"_s << u"不是一般檔案"_s;
        QTest::newRow("another program's CSV")
            << QStringList{u"foreign.csv"_s} << u"foreign.csv"_s << u"不是本程式的成績檔"_s;
        QTest::newRow("the second of two")
            << QStringList{u"class.csv"_s, u"missing.csv"_s} << u"missing.csv"_s << u"無法讀取成績檔"_s;
    }

    // Refused before any display is asked for, window or PDF alike.
    void refused()
    {
        QFETCH(QStringList, sources);
        QFETCH(QString, named);
        QFETCH(QString, says);
        for (const bool pdf : {false, true}) {
            QStringList arguments{u"--summary"_s};
            for (const QString& source : sources)
                arguments.append(path(source));
            if (pdf)
                arguments << u"--pdf"_s << path(u"out.pdf"_s);

            const Run run = kestrand(arguments);

            QCOMPARE(run.status, 2);
            QVERIFY2(run.err.startsWith(u"kestrand: "_s), qPrintable(run.err));
            QVERIFY2(run.err.contains(path(named)) && run.err.contains(says), qPrintable(run.err));
            QCOMPARE(run.err.count(u'\n'), 1);
            QVERIFY(run.out.isEmpty());
            QVERIFY(!QFile::exists(path(u"out.pdf"_s)));
        }
    }

    void refusedCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("says");
        QTest::newRow("no source") << QStringList{u"--summary"_s} << u"--summary needs"_s;
        QTest::newRow("--pdf alone") << QStringList{u"--pdf=o.pdf"_s} << u"--pdf goes with --summary"_s;
    }

    void refusedCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        const Run run = kestrand(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(says) && run.err.contains(u"--help"_s), qPrintable(run.err));
    }

    // Readable sources and no display: the window cannot open, and says so
    // as the exam's does; the sources were read first.
    void windowNeedsDisplay()
    {
        const Run run = kestrand({u"--summary"_s, path(u"cut.csv"_s)});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(unreadable(u"cut.csv"_s, 2)), qPrintable(run.err));
    }

    // The rows read and those not: each source with rows left out says how
    // many; the PDF is written all the same.
    void pdfWithRowsLeftOut()
    {
        const QString out = path(u"summary.pdf"_s);
        const Run run = kestrand({u"--summary"_s, path(u"class.csv"_s), path(u"cut.csv"_s), u"--pdf"_s, out});

        QCOMPARE(run.status, 0);
        // The program's own lines; Qt may add its own.
        QStringList said = run.err.split(u'\n');
        said.removeIf([](const QString& line) { return !line.startsWith(u"kestrand: "_s); });
        QCOMPARE(said, QStringList{u"kestrand: "_s + unreadable(u"cut.csv"_s, 2)});
        QVERIFY(fileBytes(out).startsWith("%PDF-"));
        // Every exam of both sources, all of them shown.
        const QString text = pdfText(out);
        QVERIFY2(text.contains(u"全部的考試"_s), qPrintable(text));
        for (const QString& source : {path(u"class.csv"_s), path(u"cut.csv"_s)})
            QVERIFY2(text.contains(source), qPrintable(text));
        for (const char16_t* candidate : {u"陳大文", u"林美玲", u"張志強"})
            QVERIFY2(text.contains(QString::fromUtf16(candidate)), qPrintable(text));
    }

    // The centre's name configured in the lab's file heads the summary's
    // PDF; one that is unfit is refused at start, naming the file and the key,
    // and no PDF is written.
    void pdfHeadedByTheConfiguredCentre()
    {
        const QString conf = path(u"etc-xdg/kestrand/kestrand.conf"_s);
        QVERIFY(QDir().mkpath(QFileInfo(conf).absolutePath()));
        writeFile(u"etc-xdg/kestrand/kestrand.conf"_s, u"centre=高雄市立前鎮高中\n"_s.toUtf8());
        const QString out = path(u"centre.pdf"_s);
        const Run run = kestrand({u"--summary"_s, path(u"class.csv"_s), u"--pdf"_s, out});
        writeFile(u"etc-xdg/kestrand/kestrand.conf"_s, "centre=\"高雄\\t前鎮\"\n");
        const QString refusedOut = path(u"refused.pdf"_s);
        const Run refused = kestrand({u"--summary"_s, path(u"class.csv"_s), u"--pdf"_s, refusedOut});
        QVERIFY(QFile::remove(conf));

        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QString text = pdfText(out);
        QVERIFY2(text.trimmed().startsWith(u"高雄市立前鎮高中 成績摘要"_s), qPrintable(text));
        QVERIFY2(!text.contains(u"Kestrand 成績摘要"_s), qPrintable(text));
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains(conf + u": centre, the centre's name, holds a line end or a control character"_s),
                 qPrintable(refused.err));
        QVERIFY(!QFile::exists(refusedOut));
    }

    // A results file of 20,000 exams of 40 candidates: a summary of a page
    // or two, one line a candidate, not 500 pages of an exam a line.
    void pdfOfManyExams()
    {
        QByteArray bytes = resultsFileStart();
        const QList<records::ExamRecord> exams = classRecords();
        for (int k = 0; k < 20000; ++k) {
            records::ExamRecord exam = exams[k % exams.size()];
            exam.candidate = u"考生%1"_s.arg(k % 40 + 1, 2, 10, QChar(u'0'));
            exam.examId = QUuid::createUuid();
            bytes += csvRow(exam);
        }
        writeFile(u"year.csv"_s, bytes);
        const QString out = path(u"year.pdf"_s);

        const Run run = kestrand({u"--summary"_s, path(u"year.csv"_s), u"--pdf"_s, out});

        QCOMPARE(run.status, 0);
        QVERIFY2(pdfPages(out) <= 2, qPrintable(QString::number(pdfPages(out))));
        const QString text = pdfText(out);
        QVERIFY2(text.contains(u"顯示 20000 場考試"_s), qPrintable(text));
        for (int k = 1; k <= 40; ++k)
            QCOMPARE(text.count(u"考生%1"_s.arg(k, 2, 10, QChar(u'0'))), 1);
    }

    void savedBySpreadsheet_data()
    {
        QTest::addColumn<QString>("name");  // as long as class.csv, so that the pages are laid out alike
        QTest::newRow("text quoted as needed") << u"saved.csv"_s;
        QTest::newRow("every text cell quoted") << u"quote.csv"_s;
    }

    // A file a spreadsheet saved back sums up as the program's own file of
    // the same exams: every row read, nothing said, the same PDF but for the
    // source's name.
    void savedBySpreadsheet()
    {
        QFETCH(QString, name);
        const QString own = path(u"own.pdf"_s);
        const QString saved = path(u"saved.pdf"_s);
        const Run ownRun = kestrand({u"--summary"_s, path(u"class.csv"_s), u"--pdf"_s, own});
        const Run run = kestrand({u"--summary"_s, path(name), u"--pdf"_s, saved});

        QCOMPARE(ownRun.status, 0);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY2(!run.err.contains(u"kestrand: "_s), qPrintable(run.err));
        const QString text = pdfText(saved);
        QVERIFY2(text.contains(path(name)), qPrintable(text));
        QCOMPARE(QString(text).replace(path(name), path(u"class.csv"_s)), pdfText(own));
    }

    void pdfUnwritable()
    {
        const QString out = path(u"no such folder/summary.pdf"_s);
        const Run run = kestrand({u"--summary"_s, path(u"class.csv"_s), u"--pdf"_s, out});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(out), qPrintable(run.err));
    }

private:
    QString path(const QString& name) const { return folder_.filePath(name); }

    // cut.csv's first row left out is its line 3, cut to two fields.
    QString unreadable(const QString& name, int rows) const
    {
        return u"成績來源 %1 有 %2 列不是本程式寫的完整紀錄，沒有讀入。第一列在第 3 行：它有 2 欄，應有 16 欄。"_s
            .arg(path(name))
            .arg(rows);
    }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    Run kestrand(const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(u"XDG_CONFIG_DIRS"_s, path(u"etc-xdg"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, path(u"config"_s));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KESTRAND_PROGRAM), arguments);
        Run run;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    QTemporaryDir folder_;
};

QTEST_GUILESS_MAIN(TestSummaryCommand)
#include "test_summary_command.moc"
