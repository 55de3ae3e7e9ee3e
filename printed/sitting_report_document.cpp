// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printed/sitting_report_document.h"

#include "fonts/fonts.h"
#include "printed/pdf_file.h"
#include "words/result_words.h"

#include <QTextDocument>

QString SittingReportDocument::title(Column column)
{
    switch (column) {
    case Column::Number:
        return tr("准考證號");
    case Column::Name:
        return tr("姓名");
    case Column::Outcome:
        return tr("結果");
    case Column::Attempt:
        return tr("第幾次");
    case Column::Seat:
        return tr("座位");
    case Column::Speed:
        return tr("速度");
    case Column::Verdict:
        return tr("評定");
    case Column::Hits:
        return tr("正確字數");
    case Column::Cells:
        return tr("最後進度");
    }
    return QString();
}

QString SittingReportDocument::field(const records::SittingReportLine& line, Column column)
{
    const auto number = [](const std::optional<int>& value) { return value ? QString::number(*value) : QString(); };
    switch (column) {
    case Column::Number:
        return line.number;
    case Column::Name:
        return line.name;
    case Column::Outcome:
        return records::sittingOutcomeField(line.outcome);
    case Column::Attempt:
        return line.attempt > 0 ? QString::number(line.attempt) : QString();
    case Column::Seat:
        return line.seat;
    case Column::Speed:
        return number(line.speed);
    case Column::Verdict:
        return line.passed ? ResultWords::verdict(*line.passed) : QString();
    case Column::Hits:
        return number(line.hits);
    case Column::Cells:
        // The last progress matters only where no result came.
        return line.outcome == records::SittingReportLine::Outcome::Completed ? QString() : number(line.cells);
    }
    return QString();
}

bool SittingReportDocument::writePdf(const QList<records::SittingReportLine>& lines, const QString& sitting,
                                     const QString& room, const QString& centre, const QString& path, QString& error)
{
    PdfFile file(path);
    if (!file.open()) {
        error = tr("無法寫入場次報告 %1：%2").arg(path, file.errorString());
        return false;
    }
    QPdfWriter& writer = file.writer();
    writer.setTitle(tr("%1 場次報告").arg(sitting));
    // The program that wrote the file, as metadata: its name, not words.
    writer.setCreator(QStringLiteral("Kestrand"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);

    // The document lays itself out on the pages, its table's header again on each.
    QString html = QStringLiteral("<h2>%1</h2><p>%2</p>")
                       .arg((centre.isEmpty() ? sitting : centre + u' ' + sitting).toHtmlEscaped(),
                            (room.isEmpty() ? tr("考場未指定") : tr("考場 %1").arg(room)).toHtmlEscaped());
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>");
    for (int column = 0; column < columnCount; ++column)
        html += QStringLiteral("<th>%1</th>").arg(title(Column(column)).toHtmlEscaped());
    html += QStringLiteral("</tr></thead>");
    for (const records::SittingReportLine& line : lines) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < columnCount; ++column)
            html += QStringLiteral("<td>%1</td>").arg(field(line, Column(column)).toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><p>%1</p>").arg(tr("共 %1 位考生").arg(lines.size()));
    QTextDocument document;
    document.setDefaultFont(pageFont(10));
    document.setHtml(html);
    document.print(&writer);
    if (!file.commit()) {
        error = tr("無法寫入場次報告 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}
