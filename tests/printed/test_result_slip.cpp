// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results_fixture.h"
#include "slip_reading.h"

#include "exam/board.h"
#include "exam/integrity.h"
#include "exam/scoring.h"
#include "records/exam_record.h"
#include "printed/result_slip.h"
#include "words/note_words.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Status = records::ExamRecord::Status;

namespace {

constexpr int dpi = 200;

// xPromptRecord() with a board of every kind of cell: blanks (shown "X") at
// every third cell but the first, a typed "X" right under an "X" prompt and
// one wrong under "字", a blank and an "x" under "X" prompts, a phrase whose
// first character is right at cell 4, a wrong character at cell 5, the rest
// right.
records::ExamRecord slipRecord()
{
    records::ExamRecord record = xPromptRecord();
    record.answers[4] = u"字詞"_s;
    record.answers[5] = u"錯"_s;
    record.hits = 98;
    record.notes = u"拒絕貼上 2 次；視窗不在前景 3.5 秒"_s;
    return record;
}

bool slipRecordWrong(int cell) { return xPromptRecordWrong(cell) || cell == 5; }

QRect pixelsOf(const QRectF& area) { return area.toAlignedRect(); }

// The share of dark pixels in the ring between `outer` and `inner`
// millimetres inside `cell`: beyond the grid line drawn on the cell's edge,
// short of the glyph in its middle.
double darkShareOfRing(const QImage& image, const QRectF& cell, qreal outer, qreal inner)
{
    const qreal perMm = image.width() / 210.0;
    const QRect outside = cell.adjusted(outer * perMm, outer * perMm, -outer * perMm, -outer * perMm).toRect();
    const QRect inside = cell.adjusted(inner * perMm, inner * perMm, -inner * perMm, -inner * perMm).toRect();
    int dark = 0;
    int all = 0;
    for (int y = outside.top(); y <= outside.bottom(); ++y) {
        for (int x = outside.left(); x <= outside.right(); ++x) {
            if (inside.contains(x, y))
                continue;
            ++all;
            dark += isDark(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return all > 0 ? double(dark) / all : 0;
}

QString writtenPdf(const QTemporaryDir& dir, const QList<records::ExamRecord>& records,
                   const QString& centre = QString())
{
    const QString path = dir.filePath(u"slip.pdf"_s);
    QString error;
    if (!ResultSlip::writePdf(records, centre, path, error)) {
        qWarning("%s", qPrintable(error));
        return QString();
    }
    return path;
}

}  // namespace

Q_DECLARE_METATYPE(records::ExamRecord)

class TestResultSlip : public QObject {
    Q_OBJECT
private slots:
    void saysTheRecord_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<int>("elapsedSeconds");
        QTest::addColumn<QString>("speedText");  // what the slip gives for the speed
        QTest::newRow("passed") << Status::Completed << true << 50 << u"合格"_s << 120 << u"每分鐘 50 字"_s;
        QTest::newRow("failed") << Status::Completed << false << 7 << u"不合格"_s << 120 << u"每分鐘 7 字"_s;
        // Scored as it stood, but its speed counts for nothing: how long it ran is said instead.
        QTest::newRow("abandoned") << Status::Abandoned << false << 3 << u"中止"_s << 65 << u"不計（考了 1 分 5 秒）"_s;
        QTest::newRow("abandoned within a minute")
            << Status::Abandoned << false << 3 << u"中止"_s << 42 << u"不計（考了 42 秒）"_s;
    }

    // Everything the record says of the exam reads back from the PDF's text.
    void saysTheRecord()
    {
        QFETCH(Status, status);
        QFETCH(bool, passed);
        QFETCH(int, speed);
        QFETCH(QString, verdict);
        QFETCH(int, elapsedSeconds);
        QFETCH(QString, speedText);
        records::ExamRecord record = slipRecord();
        record.elapsed = std::chrono::seconds(elapsedSeconds);
        record.status = status;
        record.passed = passed;
        record.speed = speed;
        record.hits = 2 * speed + 1;
        QTemporaryDir dir;
        const QString pdf = writtenPdf(dir, {record});
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");

        // How the speed is counted, and the pass mark, by the exam's rules.
        const QString rule =
            u"速度：%1 秒內答對的字數除以 %2，捨去小數（每分鐘字數）；每分鐘 %3 字以上為合格。"_s.arg(exam::examSeconds)
                .arg(exam::examSeconds / 60)
                .arg(exam::passSpeed);
        const QStringList expected{u"Kestrand"_s,
                                   u"王小明"_s,
                                   u"pc-07"_s,
                                   u"2026-12-22 14:03:08"_s,
                                   u"2026-12-22 14:05:09"_s,
                                   u"/home/teacher/題目.txt"_s,
                                   u"3f2504e0-4f89-41d3-9a0c-0305e82c3301"_s,
                                   u"%1 / 150"_s.arg(record.hits),
                                   u"速度："_s + speedText,
                                   u"評定："_s + verdict,
                                   u"拒絕貼上 2 次；視窗不在前景 3.5 秒"_s,
                                   rule,
                                   u"考生簽名"_s,
                                   u"監考人員簽名"_s};
        for (const QString& words : expected)
            QVERIFY2(text.contains(words), qPrintable(u"no \"%1\" in:\n%2"_s.arg(words, text)));
        if (status != Status::Completed)
            QVERIFY2(!text.contains(u"速度：每分鐘"_s), qPrintable(text));
        // The rule names the pass mark; the verdict is the exam's alone.
        const QString verdicts = QString(text).remove(rule);
        for (const QString& other : {u"合格"_s, u"不合格"_s, u"中止"_s}) {
            if (!verdict.contains(other))
                QVERIFY2(!verdicts.contains(other),
                         qPrintable(u"\"%1\" on the slip of a %2 exam"_s.arg(other, verdict)));
        }
    }

    void namesReadBackAsPrinted_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("王生") << u"王生"_s << u"王生"_s;
        QTest::newRow("大文") << u"大文"_s << u"大文"_s;
        QTest::newRow("示") << u"示"_s << u"示"_s;
        QTest::newRow("一, whose glyph is a stroke's too") << u"一乙"_s << u"一乙"_s;
        QTest::newRow("a radical typed for its ideograph") << u"王⽣"_s << u"王生"_s;
    }

    // Names whose characters a CJK face draws with the glyph of a radical
    // read back as printed, character for character, and so does the board.
    void namesReadBackAsPrinted()
    {
        QFETCH(QString, candidate);
        QFETCH(QString, readBack);
        records::ExamRecord record = slipRecord();
        record.candidate = candidate;
        record.seat = u"文生樓 3 樓"_s;
        record.expected = QString(exam::cellCount, u'大');
        QTemporaryDir dir;
        const QString pdf = writtenPdf(dir, {record});
        QVERIFY(!pdf.isEmpty());
        const QString text = pdfText(pdf);
        for (const QString& words :
             {u"考生："_s + readBack + u'\n', u"座位：文生樓 3 樓"_s, u"Kestrand 中文打字測驗成績單"_s, u"大 大 大"_s})
            QVERIFY2(text.contains(words), qPrintable(u"no \"%1\" in:\n%2"_s.arg(words, text)));
    }

    // A record without notes or candidate says so rather than leave a gap.
    void saysWhatIsMissing()
    {
        records::ExamRecord record = plainRecord();
        record.candidate.clear();
        record.notes.clear();
        QTemporaryDir dir;
        const QString pdf = writtenPdf(dir, {record});
        QVERIFY(!pdf.isEmpty());
        const QString text = pdfText(pdf).remove(u'\n');
        QVERIFY2(text.contains(u"考生：（未填）"_s), qPrintable(text));
        QVERIFY2(text.contains(u"備註：無"_s), qPrintable(text));
    }

    void wrongCellsAreRedAndFramed_data()
    {
        QTest::addColumn<records::ExamRecord>("record");
        const records::ExamRecord record = slipRecord();
        QTest::newRow("as the exam left it") << record;
        const std::optional<QStringList> fields = records::csvRowFields(records::csvRow(record));
        QVERIFY(fields);
        const std::optional<records::ExamRecord> read = records::recordFromFields(*fields);
        QVERIFY(read);
        QTest::newRow("read back from its row") << *read;
        const std::optional<QStringList> earlierFields = records::csvRowFields(earlierRow(record));
        QVERIFY(earlierFields);
        const std::optional<records::ExamRecord> earlier = records::recordFromFields(*earlierFields);
        QVERIFY(earlier);
        QTest::newRow("read back from an earlier version's row") << *earlier;
    }

    // The prompts and answers stand in their cells; every cell the exam
    // scored wrong, a blank's "X" among them (under an "X" prompt too), is
    // written in red and framed so that the frame is still dark in grey,
    // where a right one (a typed "X" under an "X" prompt too) has neither.
    void wrongCellsAreRedAndFramed()
    {
        QFETCH(records::ExamRecord, record);
        QTemporaryDir dir;
        const QString pdf = writtenPdf(dir, {record});
        QVERIFY(!pdf.isEmpty());
        const QImage colour = pdfPage(pdf, 1, dpi, Colours::Full);
        const QImage grey = pdfPage(pdf, 1, dpi, Colours::Grey);
        QVERIFY(!colour.isNull() && !grey.isNull());
        QCOMPARE(colour.size(), grey.size());
        const QRectF page(QPointF(0, 0), colour.size());

        for (int k = 0; k < exam::cellCount; ++k) {
            const bool wrong = slipRecordWrong(k);
            const QRectF cell = ResultSlip::answerArea(page, k);
            const QRect prompt = pixelsOf(cell.translated(0, -cell.height()));
            const int red = countIn(colour, pixelsOf(cell), isRed);
            const int redText = countIn(colour, insideTheFrame(colour, cell), isRed);
            const double frame = darkShareOfRing(grey, cell, 0.45, 0.85);
            const QString where =
                u"cell %1: %2 red pixels, %3 inside its frame, ring %4 dark"_s.arg(k).arg(red).arg(redText).arg(frame);
            QVERIFY2(countIn(colour, prompt, isRed) == 0, qPrintable(where + u", its prompt red"_s));
            QVERIFY2(countIn(grey, prompt.adjusted(5, 5, -5, -5), isDark) > 0, qPrintable(where + u", no prompt"_s));
            QVERIFY2(countIn(grey, pixelsOf(cell).adjusted(8, 8, -8, -8), isDark) > 0,
                     qPrintable(where + u", no answer"_s));
            if (wrong) {
                QVERIFY2(redText > 20, qPrintable(where));
                QVERIFY2(frame > 0.8, qPrintable(where));
            } else {
                QVERIFY2(red == 0, qPrintable(where));
                QVERIFY2(frame < 0.05, qPrintable(where));
            }
        }
    }

    // The notes of an exam that went every way the program notes, the
    // program cut off mid-way at that, are printed whole, wrapped over lines
    // of the page and never cut short.
    void everyNoteShowsWhole()
    {
        using std::chrono::milliseconds;
        exam::Integrity integrity;
        integrity.refusedPastes = 12;
        integrity.refusedCommits = 3;
        integrity.refusedUntypedCommits = 15;
        integrity.refusedAccessibleWrites = 170;
        integrity.unverifiedCommits.add(25, milliseconds(12300));
        integrity.unverifiedCommits.add(25, milliseconds(101900));
        integrity.tooFast.add(150, milliseconds(4000));
        integrity.tooFast.add(20, milliseconds(118500));
        integrity.plainKeys.add(150, milliseconds(3000));
        integrity.plainKeys.add(10, milliseconds(119000));
        integrity.inactive = milliseconds(65500);
        integrity.stalls = {milliseconds(1500), milliseconds(2500)};
        integrity.suspended = milliseconds(600000);
        integrity.clockJumps = {milliseconds(3600000), milliseconds(-3600000)};
        records::ExamRecord record = slipRecord();
        record.status = Status::Interrupted;
        record.notes = NoteWords::interrupted(integrity, milliseconds(110000));
        QVERIFY2(record.notes.contains(u"拒絕經輔助功能寫入 170 次"_s), qPrintable(record.notes));
        QTemporaryDir dir;
        const QString pdf = writtenPdf(dir, {record});
        QVERIFY(!pdf.isEmpty());

        // Read back as lines: the notes run over more than one, and the
        // lines put together hold them whole.
        const QString text = pdfText(pdf);
        const qsizetype from = text.indexOf(u"備註："_s);
        const qsizetype to = text.indexOf(u"考生簽名"_s);
        QVERIFY2(from >= 0 && to > from, qPrintable(text));
        QString printed = text.mid(from + 3, to - from - 3);
        QVERIFY2(printed.count(u'\n') > 2, qPrintable(printed));
        printed.remove(u'\n').remove(u' ');
        QString notes = record.notes;
        notes.remove(u' ');
        QVERIFY2(printed.contains(notes), qPrintable(u"printed:\n%1\nnotes:\n%2"_s.arg(printed, notes)));
        QVERIFY2(!printed.contains(u'…'), qPrintable(printed));
    }

    // Names, a path and notes far too long for the page are cut short or
    // wrapped: nothing is drawn in the margins, the start of each is there
    // and the signatures still follow.
    void longTextsStayOnThePage()
    {
        records::ExamRecord record = slipRecord();
        record.candidate = u"歐陽"_s + QString(200, u'偉');
        record.seat = u"第三考場"_s + QString(100, u'座');
        record.passagePath = u"/srv/"_s + QString(300, u'深') + u"/題目.txt"_s;
        record.notes = u"開頭"_s + QString(3000, u'註') + u"結尾"_s;
        QTemporaryDir dir;
        const QString pdf = writtenPdf(dir, {record});
        QVERIFY(!pdf.isEmpty());

        const QString text = pdfText(pdf);
        for (const QString& words :
             {u"歐陽偉"_s, u"第三考場座"_s, u"/srv/深"_s, u"題目.txt"_s, u"開頭註"_s, u"考生簽名"_s, u"監考人員簽名"_s})
            QVERIFY2(text.contains(words), qPrintable(u"no \"%1\" in:\n%2"_s.arg(words, text)));
        QVERIFY2(!text.contains(u"結尾"_s), "the notes' end is on the page");
        QVERIFY2(text.count(u'…') >= 4, qPrintable(text));

        const QImage image = pdfPage(pdf, 1, dpi, Colours::Grey);
        QVERIFY(!image.isNull());
        const int inside = qRound(14.0 * image.width() / 210.0);
        const QRect left(0, 0, inside, image.height());
        const QRect right(image.width() - inside, 0, inside, image.height());
        QCOMPARE(countIn(image, left, isDark), 0);
        QCOMPARE(countIn(image, right, isDark), 0);
    }

    // On a page of another shape, a landscape one, the sheet is drawn whole
    // and centred: nothing beside it, the last cell inside the page.
    void aPageOfAnotherShapeHoldsTheWholeSheet()
    {
        QImage image(QSize(1188, 840), QImage::Format_RGB32);
        image.fill(Qt::white);
        const QRectF page(QPointF(0, 0), image.size());
        {
            QPainter painter(&image);
            ResultSlip::paint(painter, page, slipRecord(), QString());
        }
        const int sheet = qRound(840 * 210.0 / 297.0);
        const int side = (1188 - sheet) / 2;
        QCOMPARE(countIn(image, QRect(0, 0, side, 840), isDark), 0);
        QCOMPARE(countIn(image, QRect(1188 - side, 0, side, 840), isDark), 0);
        const QRectF last = ResultSlip::answerArea(page, exam::lastCell);
        QVERIFY2(QRectF(side, 0, sheet, 840).contains(last),
                 qPrintable(u"%1,%2"_s.arg(last.right()).arg(last.bottom())));
        // A blank of the last row, red where answerArea() says.
        QVERIFY(countIn(image, pixelsOf(ResultSlip::answerArea(page, exam::lastCell - 2)), isRed) > 0);
        QVERIFY(countIn(image, QRect(side, 0, sheet, 840), isDark) > 0);
    }

    // One A4 page for each record, in order.
    void onePagePerRecord()
    {
        QList<records::ExamRecord> records;
        for (const QString& name : {u"甲生"_s, u"乙生"_s, u"丙生"_s}) {
            records.append(slipRecord());
            records.last().candidate = name;
        }
        QTemporaryDir dir;
        const QString pdf = writtenPdf(dir, records);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(pdfPages(pdf), 3);
        const QStringList pageSizeLines = toolOutput(u"pdfinfo"_s, {pdf}).split(u'\n').filter(u"Page size:"_s);
        QCOMPARE(pageSizeLines.size(), 1);
        QVERIFY2(pageSizeLines[0].contains(u"(A4)"_s), qPrintable(pageSizeLines[0]));
        for (int page = 1; page <= 3; ++page) {
            const QString text = pdfText(pdf, page);
            for (int k = 0; k < records.size(); ++k)
                QCOMPARE(text.contains(records[k].candidate), k == page - 1);
        }
    }

    void headedByTheCentre_data()
    {
        QTest::addColumn<QString>("centre");
        QTest::addColumn<QString>("heading");
        QTest::newRow("none: the program's name") << QString() << u"Kestrand 中文打字測驗成績單"_s;
        QTest::newRow("the centre's name") << u"臺北市立中山高中電腦教室"_s << u"臺北市立中山高中電腦教室"_s;
    }

    // The centre's name, when one is given, is the slip's first line, over
    // what the slip is; the program's name heads it only when none is given.
    void headedByTheCentre()
    {
        QFETCH(QString, centre);
        QFETCH(QString, heading);
        QTemporaryDir dir;
        const QString pdf = writtenPdf(dir, {slipRecord()}, centre);
        QVERIFY(!pdf.isEmpty());
        const QString text = pdfText(pdf);
        QVERIFY2(text.trimmed().startsWith(heading), qPrintable(text));
        QVERIFY2(text.contains(u"中文打字測驗成績單"_s), qPrintable(text));
        QCOMPARE(text.contains(u"Kestrand 中文打字測驗成績單"_s), centre.isEmpty());
    }

    void refusesWhatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("path");  // in the test's folder
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("words");  // in the error besides the path
        QTest::newRow("no folder") << u"gone/slip.pdf"_s << 1 << u"無法寫入成績單"_s;
        QTest::newRow("a folder") << u"folder"_s << 1 << u"無法寫入成績單"_s;
        QTest::newRow("read-only folder") << u"locked/slip.pdf"_s << 1 << u"無法寫入成績單"_s;
        QTest::newRow("no record") << u"slip.pdf"_s << 0 << u"沒有成績單"_s;
    }

    // False and the path and why in words; no file left where it was to go.
    void refusesWhatCannotBeWritten()
    {
        QFETCH(QString, path);
        QFETCH(int, records);
        QFETCH(QString, words);
        if (path.startsWith(u"locked"_s) && geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        QVERIFY(QDir(dir.path()).mkdir(u"locked"_s));
        QVERIFY(QFile::setPermissions(dir.filePath(u"locked"_s), QFile::ReadOwner | QFile::ExeOwner));
        const QString where = dir.filePath(path);
        QString error;
        QVERIFY(!ResultSlip::writePdf(QList<records::ExamRecord>(records, slipRecord()), QString(), where, error));
        QVERIFY2(error.contains(where) && error.contains(words), qPrintable(error));
        QVERIFY(!QFileInfo(where).isFile());
        QVERIFY(
            QFile::setPermissions(dir.filePath(u"locked"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
};

QTEST_MAIN(TestResultSlip)
#include "test_result_slip.moc"
