// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/passage_reader.h"
#include "passage_fixture.h"
#include "fonts/fonts.h"
#include "words/passage_words.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QTextLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Whether laying `character` out in the design face gives a real glyph, not
// glyph 0, the empty box: what the prompt would show.
bool laidOutWithAGlyph(char16_t character)
{
    QTextLayout layout(QString(QChar(character)), designFont(12));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return false;
    for (const QGlyphRun& run : runs)
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

}  // namespace

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void canDraw_data()
    {
        QTest::addColumn<char16_t>("character");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("中, in the design face's substitutes") << char16_t(u'中') << true;
        QTest::newRow("碁, code page 950's F9D6") << char16_t(u'碁') << true;
        QTest::newRow("box corner, code page 950's F9DD") << char16_t(0x2554) << true;
        QTest::newRow("full-width comma") << char16_t(0xFF0C) << true;
        QTest::newRow("Cyrillic Ԁ, only in a face Qt falls back to") << char16_t(0x0500) << true;
        QTest::newRow("unassigned U+0378") << char16_t(0x0378) << false;
        QTest::newRow("private-use U+E000, where HKSCS lands") << char16_t(0xE000) << false;
        QTest::newRow("unassigned U+2FFF") << char16_t(0x2FFF) << false;
    }

    // canDraw() says what laying the character out shows: a glyph, or the
    // empty box.
    void canDraw()
    {
        QFETCH(char16_t, character);
        QFETCH(bool, drawn);
        QCOMPARE(laidOutWithAGlyph(character), drawn);
        QCOMPARE(::canDraw(character), drawn);
    }

    // The reader given canDraw() refuses nothing in the sample passage and
    // asks about each of its characters.
    void samplePassageIsDrawn()
    {
        exam::PassageReader reader(QFINDTESTDATA("../../data/data.txt"), &::canDraw);
        const std::optional<QString> passage = reader.readPassage();
        QVERIFY2(passage, qPrintable(reader.problem() ? PassageWords::problem(*reader.problem()) : QString()));
        for (const QChar c : *passage)
            QVERIFY2(laidOutWithAGlyph(c.unicode()), qPrintable(QString(c)));
    }
};

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
