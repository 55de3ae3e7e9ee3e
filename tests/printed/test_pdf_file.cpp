// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "slip_reading.h"

#include "fonts/fonts.h"
#include "printed/pdf_file.h"
#include "printed/pdf_text_map.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// `text` on one A4 page of `device`, in the printed pages' face.
void paintText(QPaintDevice& device, const QString& text)
{
    QPainter painter(&device);
    painter.setFont(pageFont(14));
    painter.drawText(QRectF(0, 0, device.width(), device.height() / 4), Qt::AlignLeft | Qt::AlignTop, text);
}

// The PDF of `text` through PdfFile, written at `path`.
bool writtenThroughPdfFile(const QString& path, const QString& text)
{
    PdfFile file(path);
    if (!file.open())
        return false;
    file.writer().setPageSize(QPageSize(QPageSize::A4));
    paintText(file.writer(), text);
    return file.commit();
}

// The PDF of `text` as Qt's writer alone makes it.
QByteArray writtenByQt(const QString& text)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        paintText(writer, text);
    }
    return buffer.data();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether every entry of the PDF's cross-reference table gives where its
// object starts, and "startxref" where the table does.
bool crossReferencesHold(const QByteArray& pdf)
{
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0)
        return false;
    const qsizetype table = pdf.mid(start + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
    if (!pdf.mid(table).startsWith("xref\n0 "))
        return false;
    const QList<QByteArray> lines = pdf.mid(table).split('\n');
    const int count = lines.value(1).split(' ').value(1).toInt();
    if (count < 2)
        return false;
    for (int n = 1; n < count; ++n) {
        const QByteArray entry = lines.value(2 + n);
        if (entry.size() != 19 || !entry.endsWith(" n "))
            return false;
        if (!pdf.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(n) + " 0 obj"))
            return false;
    }
    return true;
}

}  // namespace

class TestPdfFile : public QObject {
    Q_OBJECT
private slots:
    void unifiedIdeographs_data()
    {
        QTest::addColumn<uint>("character");
        QTest::addColumn<uint>("ideograph");
        QTest::newRow("Kangxi radical LIFE") << 0x2F63u << 0x751Fu;
        QTest::newRow("Kangxi radical ONE") << 0x2F00u << 0x4E00u;
        QTest::newRow("radical of the supplement, TABLE, beyond the BMP") << 0x2E87u << 0x20628u;
        QTest::newRow("two radicals of one ideograph, SMALL TWO") << 0x2E8Du << 0x5C0Fu;
        QTest::newRow("stroke H") << 0x31D0u << 0x4E00u;
        QTest::newRow("radical REPEAT, with no equivalent") << 0x2E80u << 0x2E80u;
        QTest::newRow("an ideograph") << 0x751Fu << 0x751Fu;
        QTest::newRow("a letter") << uint('X') << uint('X');
    }

    // Unicode's EquivalentUnifiedIdeograph.txt, as the build read it.
    void unifiedIdeographs()
    {
        QFETCH(uint, character);
        QFETCH(uint, ideograph);
        QCOMPARE(uint(unifiedIdeograph(character)), ideograph);
    }

    void givesBackWhatWasPrinted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("names") << u"王生 大文 示"_s << u"王生 大文 示"_s;
        // Their glyphs come one after another in the font Qt embeds, and so
        // do the radicals Qt maps them to: one range of the map.
        QTest::newRow("ideographs of ten radicals in a row") << u"一丨丶丿乙亅二亠人儿"_s << u"一丨丶丿乙亅二亠人儿"_s;
        QTest::newRow("digits and letters, in ranges of their own")
            << u"0123456789 ABCDEFGHIJ 生"_s << u"0123456789 ABCDEFGHIJ 生"_s;
        // No map tells a glyph's radical from its ideograph: a radical
        // printed comes back as the ideograph it looks like.
        QTest::newRow("a radical and its ideograph") << u"⽰示"_s << u"示示"_s;
        QTest::newRow("a radical whose ideograph is beyond the BMP") << u"⺇"_s << u"𠘨"_s;
        QTest::newRow("nothing of a radical's glyph") << u"Kestrand 1.0"_s << u"Kestrand 1.0"_s;
    }

    // The PDF's text, copied or searched, is the text printed, character for
    // character; its cross-reference table still finds every object.
    void givesBackWhatWasPrinted()
    {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"text.pdf"_s);
        QVERIFY(writtenThroughPdfFile(path, text));
        QCOMPARE(pdfText(path).trimmed(), readBack);
        QVERIFY(crossReferencesHold(fileBytes(path)));
    }

    // Qt's writer alone gives back the radicals; put right, the PDF gives
    // back the ideographs and draws the very same page.
    void onlyTheTextMapsChange()
    {
        const QString text = u"考生：王生 大文 示 一丁 乙車"_s;
        QTemporaryDir dir;
        const QString qts = dir.filePath(u"qt.pdf"_s);
        const QString ours = dir.filePath(u"ours.pdf"_s);
        const QByteArray written = writtenByQt(text);
        QVERIFY(writeFile(qts, written));
        QVERIFY(crossReferencesHold(written));
        QVERIFY(pdfText(qts).contains(u"⽣"_s));
        const std::optional<QByteArray> right = withUnifiedIdeographs(written);
        QVERIFY(right);
        QVERIFY(*right != written);
        QVERIFY(crossReferencesHold(*right));
        QVERIFY(writeFile(ours, *right));
        QCOMPARE(pdfText(ours).trimmed(), text);
        const QImage before = pdfPage(qts, 1, 100, Colours::Full);
        const QImage after = pdfPage(ours, 1, 100, Colours::Full);
        QVERIFY(!before.isNull());
        QCOMPARE(after, before);
        // Put right twice is put right once.
        QCOMPARE(withUnifiedIdeographs(*right), right);
    }

    // A PDF a QPrinter printed to a file, as the print dialog's "print to
    // file" does, is put right in place.
    void aPrintersFileIsPutRight()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"printed.pdf"_s);
        const QString text = u"考生：王生 大文 示"_s;
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            paintText(printer, text);
        }
        QVERIFY(pdfText(path).contains(u"⽣"_s));
        QString error;
        QVERIFY2(PdfFile::putRight(path, error), qPrintable(error));
        QCOMPARE(pdfText(path).trimmed(), text);
        QVERIFY(crossReferencesHold(fileBytes(path)));

        QVERIFY(!PdfFile::putRight(dir.filePath(u"gone.pdf"_s), error));
        QVERIFY(!error.isEmpty());
    }

    void notLaidOutAsQtWritesIsRefused_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        const QByteArray written = writtenByQt(u"王生"_s);
        const qsizetype start = written.lastIndexOf("startxref");
        QByteArray elsewhere = written;
        elsewhere.replace(start, written.size() - start, "startxref\n17\n%%EOF\n");
        QByteArray moved = written;
        moved.insert(moved.indexOf("2 0 obj"), "% an object moved\n");
        QTest::newRow("not a PDF") << QByteArray("王生");
        QTest::newRow("cut short") << written.left(written.size() / 2);
        QTest::newRow("its table elsewhere") << elsewhere;
        QTest::newRow("an object not where the table says") << moved;
    }

    // Nothing is guessed of a PDF that is not laid out as Qt's writer does.
    void notLaidOutAsQtWritesIsRefused()
    {
        QFETCH(QByteArray, pdf);
        QVERIFY(!withUnifiedIdeographs(pdf));
    }

    // A file that cannot be made is refused before anything is painted.
    void aFileThatCannotBeMade()
    {
        QTemporaryDir dir;
        PdfFile file(dir.filePath(u"gone/text.pdf"_s));
        QVERIFY(!file.open());
        QVERIFY(!file.errorString().isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath(u"gone"_s)));
    }
};

QTEST_MAIN(TestPdfFile)
#include "test_pdf_file.moc"
