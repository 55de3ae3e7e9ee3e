// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printed/result_slip.h"

#include "exam/board.h"
#include "exam/scoring.h"
#include "records/exam_record.h"
#include "fonts/fonts.h"
#include "printed/pdf_file.h"
#include "words/result_words.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <chrono>

namespace {

// The page's design, in millimetres of an A4 sheet (210 x 297), scaled to
// whatever the device gives. The margins leave room for any printer's
// unprintable edge.
constexpr qreal sheetWidth = 210;
constexpr qreal sheetHeight = 297;
constexpr qreal margin = 15;
constexpr qreal contentWidth = sheetWidth - 2 * margin;
constexpr qreal titleTop = 15;
constexpr qreal detailsTop = 30;
constexpr qreal detailPitch = 7;
constexpr qreal boardTop = 62;
constexpr qreal cellSide = contentWidth / exam::columnCount;  // 7.2: 25 square cells fill the width
constexpr qreal rowPitch = 2 * cellSide + 2.4;                // a prompt above its answer, then a gap
constexpr qreal legendTop = boardTop + exam::rowCount * rowPitch + 1;
constexpr qreal resultTop = legendTop + 9;
constexpr qreal ruleTop = resultTop + 10;
constexpr qreal notesTop = resultTop + 15;
// Down to the signatures: room for every note the program makes at once, in
// nine lines.
constexpr qreal notesHeight = 56;
constexpr qreal signaturesTop = 248;
constexpr qreal footerTop = 280;
// A wrong cell's frame: heavy enough to be told from the grid in grey, set
// inside the cell so that it never touches a neighbour's.
constexpr qreal wrongFrameInset = 0.35;
constexpr qreal wrongFrameWidth = 0.6;

// In points, as printed.
constexpr qreal titleSize = 18;
constexpr qreal textSize = 11;
constexpr qreal cellTextSize = 12;
constexpr qreal smallSize = 8.5;
constexpr qreal verdictSize = 16;

const QColor wrongText(255, 0, 0);
const QColor wrongFrame(192, 0, 0);
const QColor promptFill(235, 235, 235);
const QColor grey(96, 96, 96);

// Millimetres and points on one page, in its device pixels. A page of
// another shape (a landscape one, say) holds the A4 sheet whole, centred
// across it.
class Scale {
public:
    explicit Scale(const QRectF& page)
        : perMm_(std::min(page.width() / sheetWidth, page.height() / sheetHeight)),
          origin_(page.left() + (page.width() - sheetWidth * perMm_) / 2, page.top())
    {
    }

    qreal mm(qreal length) const { return length * perMm_; }
    QPointF at(qreal x, qreal y) const { return origin_ + QPointF(mm(x), mm(y)); }
    QRectF box(qreal x, qreal y, qreal width, qreal height) const
    {
        return QRectF(at(x, y), QSizeF(mm(width), mm(height)));
    }
    // The page's face at `points`, in pixels of this page: the device's own
    // resolution plays no part.
    QFont font(qreal points, bool bold = false) const
    {
        QFont font = pageFont(points, bold);
        font.setPixelSize(std::max(1, qRound(mm(points * 25.4 / 72))));
        return font;
    }

private:
    qreal perMm_;
    QPointF origin_;
};

// `text` on one line of `box`, cut short with "…" where it would run out of it.
void drawElided(QPainter& painter, const QRectF& box, const QString& text, Qt::TextElideMode mode,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.drawText(box, int(alignment | Qt::TextSingleLine), metrics.elidedText(text, mode, box.width()));
}

// A label in bold and its value after it on one line of `box`; the value cut
// short where it would run out of the box.
void drawDetail(QPainter& painter, const Scale& scale, const QRectF& box, const QString& label, const QString& value,
                Qt::TextElideMode mode = Qt::ElideRight)
{
    painter.setFont(scale.font(textSize, true));
    const qreal labelWidth = QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(label);
    painter.drawText(box, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), label);
    painter.setFont(scale.font(textSize));
    drawElided(painter, box.adjusted(labelWidth, 0, 0, 0), value, mode);
}

// `text` wrapped into `box`, at any character where no word boundary comes
// (Chinese has none); what does not fit ends the last line that does with "…".
void drawWrapped(QPainter& painter, const QRectF& box, const QString& text)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const int fitting = std::max(1, int(box.height() / metrics.lineSpacing()));
    for (int k = 0; k < fitting; ++k) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, k * metrics.lineSpacing()));
    }
    layout.endLayout();
    for (int k = 0; k < layout.lineCount(); ++k) {
        const QTextLine line = layout.lineAt(k);
        const QRectF lineBox(box.left(), box.top() + line.y(), box.width(), metrics.lineSpacing());
        const bool cut = k == layout.lineCount() - 1 && line.textStart() + line.textLength() < text.size();
        if (cut)
            drawElided(painter, lineBox, text.mid(line.textStart()), Qt::ElideRight);
        else
            painter.drawText(lineBox, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                             text.mid(line.textStart(), line.textLength()));
    }
}

// One cell's text, centred: a phrase typed into one cell is set smaller,
// down to half the size, and cut short only beyond that.
void drawCellText(QPainter& painter, const Scale& scale, const QRectF& cell, const QString& text)
{
    const qreal room = cell.width() - scale.mm(0.8);
    QFont font = scale.font(cellTextSize);
    const qreal width = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
    if (width > room)
        font.setPixelSize(std::max(1, int(font.pixelSize() * std::max(0.5, room / width))));
    painter.setFont(font);
    drawElided(painter, cell, text, Qt::ElideRight, Qt::AlignCenter);
}

// Only a completed exam's speed counts; another's slip says how long it ran
// instead, as its record measured it.
QString speedText(const records::ExamRecord& record)
{
    if (record.status == records::ExamRecord::Status::Completed)
        return ResultSlip::tr("每分鐘 %1 字").arg(record.speed);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(record.elapsed).count();
    const QString ran = seconds < 60 ? ResultSlip::tr("%1 秒").arg(seconds)
                                     : ResultSlip::tr("%1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
    return ResultSlip::tr("不計（考了 %1）").arg(ran);
}

QString timeText(const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

void paintBoard(QPainter& painter, const Scale& scale, const QRectF& page, const records::ExamRecord& record)
{
    // Scored again from the record by the exam's own rule, since the record
    // keeps the answers and not which were right.
    exam::Answers answers;
    for (int k = 0; k < exam::cellCount && k < record.answers.size(); ++k)
        answers[k] = record.answers[k];
    const exam::Score score = exam::score(answers, record.expected);

    const QPen grid(Qt::black, scale.mm(0.2));
    for (int k = 0; k < exam::cellCount; ++k) {
        const QRectF answer = ResultSlip::answerArea(page, k);
        const QRectF prompt = answer.translated(0, -answer.height());
        painter.setPen(grid);
        painter.setBrush(promptFill);
        painter.drawRect(prompt);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(answer);
        painter.setPen(Qt::black);
        drawCellText(painter, scale, prompt, record.expected.mid(k, 1));
        const bool wrong = score.cells[k].red();
        if (wrong) {
            const qreal inset = scale.mm(wrongFrameInset + wrongFrameWidth / 2);
            painter.setPen(QPen(wrongFrame, scale.mm(wrongFrameWidth), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawRect(answer.adjusted(inset, inset, -inset, -inset));
        }
        painter.setPen(wrong ? wrongText : QColor(Qt::black));
        drawCellText(painter, scale, answer, score.cells[k].text);
    }
}

}  // namespace

QRectF ResultSlip::answerArea(const QRectF& page, int cell)
{
    const Scale scale(page);
    const int row = cell / exam::columnCount;
    const int column = cell % exam::columnCount;
    return scale.box(margin + column * cellSide, boardTop + row * rowPitch + cellSide, cellSide, cellSide);
}

void ResultSlip::paint(QPainter& painter, const QRectF& page, const records::ExamRecord& record, const QString& centre)
{
    const Scale scale(page);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(page, Qt::white);
    painter.setPen(Qt::black);

    painter.setFont(scale.font(titleSize, true));
    if (centre.isEmpty()) {
        drawElided(painter, scale.box(margin, titleTop, contentWidth, 10), tr("Kestrand 中文打字測驗成績單"),
                   Qt::ElideRight, Qt::AlignCenter);
    } else {
        // The centre's name stands alone on the title's line, where it is
        // read first; what the slip is, under it.
        drawElided(painter, scale.box(margin, titleTop - 2, contentWidth, 9), centre, Qt::ElideRight, Qt::AlignCenter);
        painter.setFont(scale.font(textSize, true));
        drawElided(painter, scale.box(margin, titleTop + 7, contentWidth, 6), tr("中文打字測驗成績單"), Qt::ElideRight,
                   Qt::AlignCenter);
    }

    const qreal half = contentWidth / 2;
    const QString candidate = record.candidate.isEmpty() ? tr("（未填）") : record.candidate;
    drawDetail(painter, scale, scale.box(margin, detailsTop, half - 3, detailPitch), tr("考生："), candidate);
    drawDetail(painter, scale, scale.box(margin + half, detailsTop, half, detailPitch), tr("座位："), record.seat);
    const qreal second = detailsTop + detailPitch;
    drawDetail(painter, scale, scale.box(margin, second, half - 3, detailPitch), tr("開始："),
               timeText(record.started));
    drawDetail(painter, scale, scale.box(margin + half, second, half, detailPitch), tr("結束："),
               timeText(record.ended));
    // The file's name matters more than its folders: cut in the middle.
    drawDetail(painter, scale, scale.box(margin, second + detailPitch, contentWidth, detailPitch), tr("題目檔："),
               record.passagePath, Qt::ElideMiddle);
    drawDetail(painter, scale, scale.box(margin, second + 2 * detailPitch, contentWidth, detailPitch), tr("考試編號："),
               record.examId.toString(QUuid::WithoutBraces));

    paintBoard(painter, scale, page, record);

    painter.setPen(grey);
    painter.setFont(scale.font(smallSize));
    drawElided(painter, scale.box(margin, legendTop, contentWidth, 6),
               tr("上格是題目，下格是作答；紅字加粗框的格子答錯或空白（空白記為 X）。"), Qt::ElideRight);

    painter.setPen(Qt::black);
    const qreal third = contentWidth / 3;
    drawDetail(painter, scale, scale.box(margin, resultTop, third, 10), tr("正確字數："),
               tr("%1 / %2").arg(record.hits).arg(exam::cellCount));
    drawDetail(painter, scale, scale.box(margin + third, resultTop, third, 10), tr("速度："), speedText(record));
    painter.setFont(scale.font(textSize, true));
    const QString verdictLabel = tr("評定：");
    const qreal labelWidth = QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(verdictLabel);
    const QRectF verdictBox = scale.box(margin + 2 * third, resultTop, third, 10);
    painter.drawText(verdictBox, int(Qt::AlignLeft | Qt::AlignVCenter), verdictLabel);
    painter.setFont(scale.font(verdictSize, true));
    drawElided(painter, verdictBox.adjusted(labelWidth, 0, 0, 0), ResultWords::verdict(record), Qt::ElideRight);

    // How the figures above were come to, so that the slip reads alone.
    painter.setPen(grey);
    painter.setFont(scale.font(smallSize));
    drawElided(painter, scale.box(margin, ruleTop, contentWidth, 5),
               tr("速度：%1 秒內答對的字數除以 %2，捨去小數（每分鐘字數）；每分鐘 %3 字以上為%4。")
                   .arg(exam::examSeconds)
                   .arg(exam::examSeconds / 60)
                   .arg(exam::passSpeed)
                   .arg(ResultWords::verdict(true)),
               Qt::ElideRight);
    painter.setPen(Qt::black);

    painter.setFont(scale.font(textSize, true));
    painter.drawText(scale.box(margin, notesTop, contentWidth, detailPitch),
                     int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), tr("備註："));
    painter.setFont(scale.font(textSize));
    drawWrapped(painter, scale.box(margin, notesTop + detailPitch, contentWidth, notesHeight - detailPitch),
                record.notes.isEmpty() ? tr("無") : record.notes);

    // The signatures: a label, then a line to sign on to the end of its half.
    const QPen line(Qt::black, scale.mm(0.3));
    const QString signers[] = {tr("考生簽名："), tr("監考人員簽名：")};
    for (int k = 0; k < 2; ++k) {
        const QRectF box = scale.box(margin + k * half, signaturesTop, half - 6, 12);
        painter.setPen(Qt::black);
        painter.setFont(scale.font(textSize, true));
        painter.drawText(box, int(Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine), signers[k]);
        const qreal start = box.left() + QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(signers[k]);
        painter.setPen(line);
        painter.drawLine(QPointF(start, box.bottom()), QPointF(box.right(), box.bottom()));
    }

    painter.setPen(grey);
    painter.setFont(scale.font(smallSize));
    drawElided(painter, scale.box(margin, footerTop, contentWidth, 6),
               tr("由 Kestrand %1 依考試紀錄產生").arg(record.version), Qt::ElideRight, Qt::AlignCenter);
    painter.restore();
}

bool ResultSlip::writePdf(const QList<records::ExamRecord>& records, const QString& centre, const QString& path,
                          QString& error)
{
    if (records.isEmpty()) {
        error = tr("沒有成績單可以寫進 %1。").arg(path);
        return false;
    }
    // Written whole or not at all: a slip cut short by a full disk must not
    // pass for one.
    PdfFile file(path);
    if (!file.open()) {
        error = tr("無法寫入成績單 %1：%2").arg(path, file.errorString());
        return false;
    }
    {
        QPdfWriter& writer = file.writer();
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF());
        writer.setResolution(300);
        writer.setTitle(tr("成績單"));
        // The program that wrote the file, as metadata: its name, not words.
        writer.setCreator(QStringLiteral("Kestrand"));
        const QRectF page(QPointF(0, 0), writer.pageLayout().fullRectPixels(writer.resolution()).size());
        QPainter painter(&writer);
        for (qsizetype k = 0; k < records.size(); ++k) {
            if (k > 0)
                writer.newPage();
            paint(painter, page, records[k], centre);
        }
    }
    if (!file.commit()) {
        error = tr("無法寫入成績單 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}
