// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "class_fixture.h"
#include "summary/speed_histogram.h"
#include "summary/summary_document.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <array>

namespace {

// An exam of `candidate` at seat B07, `minutes` into the afternoon.
records::ExamRecord afternoonExam(const QString& candidate, int speed, int minutes = 0,
                                  records::ExamRecord::Status status = records::ExamRecord::Status::Completed)
{
    const QDateTime afternoon = QDateTime::fromString(QStringLiteral("2026-12-01T13:00:00+08:00"), Qt::ISODate);
    return scoredRecord(candidate, QStringLiteral("B07"), speed, status, afternoon.addSecs(60 * minutes));
}

// What a poppler-utils tool prints or writes; a failed run fails the test.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// The document's text as a reader copies it, its pages separated by form
// feeds: compared as it is, since a name pasted from it must be the name.
QString pdfText(const QString& path)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
}

// The first page as pdftoppm draws it, at 72 pixels per inch.
QImage firstPage(const QString& path, const QString& directory)
{
    const QString stem = directory + QStringLiteral("/page");
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), path, stem});
    return QImage(stem + QStringLiteral(".png"));
}

// The pixels of `color`, give or take a little for the renderer's rounding.
int pixelsOf(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) <= 4 && std::abs(pixel.green() - color.green()) <= 4
                && std::abs(pixel.blue() - color.blue()) <= 4)
                ++count;
        }
    }
    return count;
}

}  // namespace

class TestSummaryDocument : public QObject {
    Q_OBJECT
private slots:
    void figures_data()
    {
        QTest::addColumn<QList<records::ExamRecord>>("records");
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the class") << classRecords() << QStringLiteral("考生含「王」以外皆顯示")
                                   << QStringList{
                                          QStringLiteral("篩選：考生含「王」以外皆顯示"),
                                          QStringLiteral("顯示 12 場考試，完成 10 場，合格 9 場"),
                                          QStringLiteral("合格率：90.0%"), QStringLiteral("速度中位數：每分鐘 24.5 字"),
                                          QStringLiteral("各速度段：未滿 10 字 1 場（不合格）"),
                                          QStringLiteral("10 至 14 字 2 場，15 至 29 字 3 場，30 至 49 字 2 場，50 "
                                                         "字以上 2 場"),
                                          QStringLiteral("考生 3 人，曾合格 3 人"), QStringLiteral("考試場數"),
                                          QStringLiteral("最佳速度"), QStringLiteral("最近成績"),
                                          // One line a candidate: exams, best speed, latest start
                                          // and result, verdict.
                                          QStringLiteral("陳大文"), QStringLiteral("2026-12-04 09:00"),
                                          QStringLiteral("中止"), QStringLiteral("林美玲"),
                                          QStringLiteral("2026-12-04 09:10"), QStringLiteral("每分鐘 9 字"),
                                          QStringLiteral("張志強"), QStringLiteral("每分鐘 20 字"),
                                          // Then each exam, the class being few.
                                          QStringLiteral("2026-12-02 09:10:00"), QStringLiteral("每分鐘字數"),
                                          QStringLiteral("正確字數"), QStringLiteral("不合格"),
                                          QStringLiteral("第 1 頁，共 2 頁"), QStringLiteral("第 2 頁，共 2 頁")};
        QList<records::ExamRecord> one{afternoonExam(QStringLiteral("李四"), 33)};
        one[0].notes = QStringLiteral("貼上被拒 2 次");
        one[0].seat = QStringLiteral("三號機");
        QTest::newRow("one exam, a note, no filter") << one << QString()
                                                     << QStringList{QStringLiteral("篩選：無（所有考試）"),
                                                                    QStringLiteral("合格率：100.0%"),
                                                                    QStringLiteral("速度中位數：每分鐘 33.0 字"),
                                                                    QStringLiteral("考生 1 人，曾合格 1 人"),
                                                                    QStringLiteral("李四"),
                                                                    QStringLiteral("每分鐘 33 字"),
                                                                    QStringLiteral("三號機"),
                                                                    QStringLiteral("貼上被拒 2 次"),
                                                                    QStringLiteral("66")};
        QTest::newRow("only abandoned") << QList<records::ExamRecord>{afternoonExam(
            QStringLiteral("B07 李四"), 33, 0, records::ExamRecord::Status::Abandoned)}
                                        << QString()
                                        << QStringList{QStringLiteral("顯示 1 場考試，完成 0 場，合格 0 場"),
                                                       QStringLiteral("合格率：—（沒有完成的考試）"),
                                                       QStringLiteral("速度中位數：—（沒有完成的考試）"),
                                                       QStringLiteral("考生 1 人，曾合格 0 人"),
                                                       // A digit after a letter reads back: the text is unshaped.
                                                       QStringLiteral("B07 李四"), QStringLiteral("未滿 10 字 0 場")};
        // Names whose characters a CJK face draws with the glyph of a
        // radical or stroke, which Qt's writer alone maps back to the radical.
        QList<records::ExamRecord> radicals;
        for (const QString& name : {QStringLiteral("王生"), QStringLiteral("大文"), QStringLiteral("示"),
                                    QStringLiteral("一丁"), QStringLiteral("乙車")})
            radicals.append(afternoonExam(name, 20, int(radicals.size())));
        QTest::newRow("names drawn with radicals' glyphs")
            << radicals << QStringLiteral("考生含「大」")
            << QStringList{QStringLiteral("王生"), QStringLiteral("大文"), QStringLiteral("示"),
                           QStringLiteral("一丁"), QStringLiteral("乙車"), QStringLiteral("篩選：考生含「大」")};
        QTest::newRow("nothing shown") << QList<records::ExamRecord>() << QString()
                                       << QStringList{QStringLiteral("顯示 0 場考試"), QStringLiteral("沒有考試"),
                                                      QStringLiteral("第 1 頁，共 1 頁")};
    }

    // The figures, the sources and every exam's row, read back from the PDF.
    void figures()
    {
        QFETCH(QList<records::ExamRecord>, records);
        QFETCH(QString, filterText);
        QFETCH(QStringList, expected);
        const QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("摘要.pdf"));
        const QStringList sources{QStringLiteral("/srv/exam/room-a.csv"), QStringLiteral("/srv/exam/room-b.csv")};
        QString error;
        QVERIFY2(SummaryDocument::writePdf(records, sources, QString(), filterText, path, error), qPrintable(error));
        QVERIFY(error.isEmpty());

        const QString text = pdfText(path);
        QVERIFY(text.contains(QStringLiteral("Kestrand 成績摘要")));
        for (const QString& source : sources)
            QVERIFY2(text.contains(QStringLiteral("資料來源：") + source), qPrintable(source));
        for (const QString& line : expected)
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + text));
        // As many pages as the footers count, none blank beyond them:
        // pdftotext ends each page with a form feed.
        const qsizetype pages = std::max<qsizetype>(1, text.count(u'\f'));
        QVERIFY2(text.contains(QStringLiteral("共 %1 頁").arg(pages)), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("共 %1 頁").arg(pages + 1)));
    }

    void headedByTheCentre_data()
    {
        QTest::addColumn<QString>("centre");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("serverNamed");
        QTest::newRow("none: the program's name and every source")
            << QString() << QStringLiteral("Kestrand 成績摘要") << true;
        QTest::newRow("the centre's name in place of the server")
            << QStringLiteral("新竹市東區職訓中心") << QStringLiteral("新竹市東區職訓中心 成績摘要") << false;
    }

    // A centre's summary is headed by its name, which stands for its
    // server's address; a file among the sources is named all the same.
    void headedByTheCentre()
    {
        QFETCH(QString, centre);
        QFETCH(QString, heading);
        QFETCH(bool, serverNamed);
        const QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("摘要.pdf"));
        const QString server = QStringLiteral("postgresql://kestrand_reader@db.example/exams");
        const QString file = QStringLiteral("/srv/exam/room-a.csv");
        QString error;
        QVERIFY2(SummaryDocument::writePdf(classRecords(), {server, file}, centre, QString(), path, error),
                 qPrintable(error));

        const QString text = pdfText(path);
        QVERIFY2(text.trimmed().startsWith(heading), qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("postgresql://")), serverNamed);
        QCOMPARE(text.contains(QStringLiteral("db.example")), serverNamed);
        QVERIFY2(text.contains(QStringLiteral("資料來源：") + file), qPrintable(text));
    }

    // The histogram is on the first page: bars in each band's colour where
    // the band has exams, none where no exam completed.
    void histogramBars_data()
    {
        QTest::addColumn<QList<records::ExamRecord>>("records");
        QTest::addColumn<QList<bool>>("barsOf");
        QTest::newRow("the class") << classRecords() << QList<bool>{true, true, true, true, true};
        QTest::newRow("fast ones only") << QList<records::ExamRecord>{afternoonExam(QStringLiteral("李四"), 55),
                                                                      afternoonExam(QStringLiteral("李四"), 62, 9)}
                                        << QList<bool>{false, false, false, false, true};
        QTest::newRow("nothing completed") << QList<records::ExamRecord>{afternoonExam(
            QStringLiteral("李四"), 20, 0, records::ExamRecord::Status::Abandoned)}
                                           << QList<bool>{false, false, false, false, false};
    }

    void histogramBars()
    {
        QFETCH(QList<records::ExamRecord>, records);
        QFETCH(QList<bool>, barsOf);
        const QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("summary.pdf"));
        QString error;
        QVERIFY2(SummaryDocument::writePdf(records, {QStringLiteral("class.csv")}, QString(), QString(), path, error),
                 qPrintable(error));
        const QImage page = firstPage(path, directory.path());
        QVERIFY(!page.isNull());
        // An A4 page at 72 pixels per inch; the histogram takes the width of
        // its upper half, under the figures.
        QCOMPARE(page.size(), QSize(595, 842));
        const QImage chartArea = page.copy(0, 0, page.width(), page.height() / 2);
        for (const records::SpeedBand band : SpeedHistogram::bands) {
            const int pixels = pixelsOf(chartArea, SpeedHistogram::bandColor(band));
            // A bar of one exam is some 20 pixels wide and more than 20 high;
            // the legend's marker alone is far less.
            if (barsOf[int(band)])
                QVERIFY2(pixels > 400, qPrintable(QString::number(pixels)));
            else
                QVERIFY2(pixels < 200, qPrintable(QString::number(pixels)));
        }
    }

    // A table too long for one page goes on over the next ones, each with
    // the table's header and its number; no candidate is lost at a break.
    void longTable()
    {
        QList<records::ExamRecord> records;
        for (int k = 0; k < 130; ++k)
            records.append(afternoonExam(QStringLiteral("考生%1").arg(k, 3, 10, QChar(u'0')), k % 60, k));
        const QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("summary.pdf"));
        QString error;
        QVERIFY2(SummaryDocument::writePdf(records, {QStringLiteral("class.csv")}, QString(), QString(), path, error),
                 qPrintable(error));

        QStringList pages = pdfText(path).split(u'\f');
        if (pages.last().trimmed().isEmpty())
            pages.removeLast();
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        for (int page = 0; page < pages.size(); ++page) {
            // The candidates' header, or the exams'.
            QVERIFY(pages[page].contains(QStringLiteral("最佳速度")) || pages[page].contains(QStringLiteral("備註")));
            QVERIFY2(pages[page].contains(QStringLiteral("第 %1 頁，共 %2 頁").arg(page + 1).arg(pages.size())),
                     qPrintable(pages[page]));
        }
        const QString all = pages.join(QString());
        // Each on their line, then on their exam's.
        for (const records::ExamRecord& record : records)
            QCOMPARE(all.count(record.candidate), 2);
        QVERIFY(pages.first().contains(QStringLiteral("考生000")));
        QVERIFY(pages.last().contains(QStringLiteral("考生129")));
        QVERIFY(!pages.first().contains(QStringLiteral("考生129")));
    }

    // A centre's year, 100,000 exams of 40 candidates: one line each, on a
    // page or two, not one line an exam on thousands.
    void aYearOnAFewPages()
    {
        QList<records::ExamRecord> records;
        records.reserve(100000);
        const records::ExamRecord fast = afternoonExam(QString(), 60);
        const records::ExamRecord slow = afternoonExam(QString(), 8);
        for (int k = 0; k < 100000; ++k) {
            records::ExamRecord record = k % 3 == 0 ? fast : slow;
            record.candidate = QStringLiteral("考生%1").arg(k % 40 + 1, 2, 10, QChar(u'0'));
            record.started = record.started.addSecs(qint64(k) * 300);
            records.append(std::move(record));
        }
        const QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("summary.pdf"));
        QString error;
        QVERIFY2(SummaryDocument::writePdf(records, {QStringLiteral("year.csv")}, QString(), QString(), path, error),
                 qPrintable(error));

        QStringList pages = pdfText(path).split(u'\f');
        if (pages.last().trimmed().isEmpty())
            pages.removeLast();
        QVERIFY2(pages.size() <= 2, qPrintable(QString::number(pages.size())));
        const QString all = pages.join(QString());
        QVERIFY(all.contains(QStringLiteral("顯示 100000 場考試")));
        QVERIFY(all.contains(QStringLiteral("考生 40 人，曾合格 40 人")));
        QVERIFY(all.contains(QStringLiteral("共 100000 場考試，只列出考生")));
        // Five-digit counts, none cut short.
        QVERIFY2(all.contains(QStringLiteral("各速度段：未滿 10 字 66666 場（不合格）")), qPrintable(all));
        QVERIFY2(
            all.contains(QStringLiteral("10 至 14 字 0 場，15 至 29 字 0 場，30 至 49 字 0 場，50 字以上 33334 場")),
            qPrintable(all));
        for (int k = 1; k <= 40; ++k)
            QCOMPARE(all.count(QStringLiteral("考生%1").arg(k, 2, 10, QChar(u'0'))), 1);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("folder gone") << QStringLiteral("gone/summary.pdf");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }

    // Where nothing can be written: false, and words naming the path.
    void refused()
    {
        QFETCH(QString, name);
        const QTemporaryDir directory;
        QVERIFY(QDir(directory.path()).mkdir(QStringLiteral("folder")));
        const QString path = directory.filePath(name);
        QString error;
        QVERIFY(!SummaryDocument::writePdf(classRecords(), {QStringLiteral("class.csv")}, QString(), QString(), path,
                                           error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(QFileInfo(directory.filePath(QStringLiteral("folder"))).isDir());
        QCOMPARE(QDir(directory.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("folder")});
    }
};

QTEST_MAIN(TestSummaryDocument)
#include "test_summary_document.moc"
