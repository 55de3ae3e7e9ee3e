// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_fixture.h"

#include <QImage>
#include <QtTest>

namespace {

// No tick comes while a case runs.
constexpr std::chrono::hours noTick(1);

// How many pixels differ clearly between `image` and `reference` moved
// right by `shift`, over the columns [from, to) inside the frame.
int differing(const QImage& image, const QImage& reference, int shift, int from, int to)
{
    const int frame = 3;
    int count = 0;
    for (int x = from; x < to; ++x) {
        for (int y = frame; y < image.height() - frame; ++y) {
            const int there = x - shift;
            const int expected = there >= 0 && there < reference.width() ? qGray(reference.pixel(there, y)) : 255;
            if (qAbs(qGray(image.pixel(x, y)) - expected) > 64)
                ++count;
        }
    }
    return count;
}

// Whether `image` holds ink in the columns [from, to).
bool inked(const QImage& image, int from, int to) { return differing(image, QImage(), 0, from, to) > 0; }

}  // namespace

// What a cell shows is what counts: a cell holding two characters shows
// both within its own size; one character looks as it always does.
class TestAnswerCell : public QObject {
    Q_OBJECT
private slots:
    // Drawn side by side in a smaller font, each character as it is drawn
    // alone in that font, and nothing scrolled out of the cell.
    void twoCharactersShowBoth()
    {
        WindowFixture fixture(numberedPassage(1000).bytes, noTick);
        QVERIFY(fixture.show());
        fixture.openCells();
        InputRouter& input = fixture.parts.input();
        input.focusCell(40);
        AnswerCell* cell = fixture.parts.cell(5);
        const QSize size = cell->size();
        const auto shown = [&](AnswerCell* in, const QString& text) {
            input.writeText(in->index(), text);
            return in->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };

        const QImage water = shown(cell, QStringLiteral("水"));
        const QImage both = shown(cell, QStringLiteral("水孩"));
        QCOMPARE(cell->size(), size);
        const QFont fitted = cell->font();
        QVERIFY(fitted.pointSizeF() < fixture.window.font().pointSizeF());

        // Each character alone, in the font the pair is drawn in.
        const auto alone = [&](int k, const QString& text) {
            AnswerCell* other = fixture.parts.cell(k);
            input.writeText(k, text);
            other->setFont(fitted);
            other->setCursorPosition(0);
            return other->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage waterSmall = alone(6, QStringLiteral("水"));
        const QImage childSmall = alone(7, QStringLiteral("孩"));
        const int advance = qRound(QFontMetricsF(fitted).horizontalAdvance(QStringLiteral("水")));

        // The first character where it stands alone, the second after it.
        const int split = both.width() / 2;
        int start = 0;
        while (start < split && !inked(waterSmall, start, start + 1))
            ++start;
        QVERIFY2(start < split, "the first character alone shows no ink");
        const int middle = start + advance;
        QVERIFY(inked(both, 0, middle) && inked(both, middle, both.width()));
        const int area = (both.height() - 6) * both.width();
        const int first = differing(both, waterSmall, 0, 0, middle);
        // Placed at a fraction of a pixel, the second may round either way.
        int second = area;
        for (int shift : {advance - 1, advance, advance + 1})
            second = qMin(second, differing(both, childSmall, shift, middle, both.width() - 3));
        QVERIFY2(first * 20 < area && second * 20 < area,
                 qPrintable(QStringLiteral("%1 and %2 pixels differ of %3").arg(first).arg(second).arg(area)));

        // Back to one character, the cell looks exactly as before.
        QCOMPARE(shown(cell, QStringLiteral("水")), water);
        QCOMPARE(cell->font(), fixture.window.font());
    }
};

QTEST_MAIN(TestAnswerCell)
#include "test_answer_cell.moc"
