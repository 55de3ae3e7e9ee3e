// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "summary/candidate_speeds.h"

#include "exam/scoring.h"
#include "summary/chart_style.h"

#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

// As the histogram's axis: past the fastest exam, the same for everyone.
constexpr int axisSpeeds = 80;

}  // namespace

CandidateSpeeds::CandidateSpeeds(QWidget* parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    show(QString(), {});
}

void CandidateSpeeds::show(const QString& candidate, const QList<const records::ExamRecord*>& exams)
{
    QList<const records::ExamRecord*> completed;
    if (!candidate.isEmpty()) {
        for (const records::ExamRecord* exam : exams) {
            if (exam->candidate == candidate && exam->status == records::ExamRecord::Status::Completed)
                completed.append(exam);
        }
    }
    std::stable_sort(
        completed.begin(), completed.end(),
        [](const records::ExamRecord* a, const records::ExamRecord* b) { return a->started < b->started; });

    auto* chart = new QChart;
    if (candidate.isEmpty())
        chart->setTitle(tr("請在表中選一位考生，看其每場考試的速度"));
    else if (completed.isEmpty())
        chart->setTitle(tr("%1 沒有完成的考試").arg(candidate));
    if (completed.isEmpty()) {
        styleChart(*chart);
        chart->legend()->hide();
        showChart(*this, chart, QString());
        return;
    }
    chart->setTitle(tr("%1 的速度（完成的考試 %2 場）").arg(candidate).arg(completed.size()));

    auto* speeds = new QLineSeries;
    speeds->setObjectName(QStringLiteral("speeds"));
    speeds->setName(tr("速度（每分鐘字數）"));
    speeds->setPointsVisible(true);
    for (const records::ExamRecord* exam : completed)
        speeds->append(qreal(exam->started.toMSecsSinceEpoch()), exam->speed);

    // One exam, or several at one time, still spans an hour.
    QDateTime first = completed.first()->started;
    QDateTime last = completed.last()->started;
    if (first.secsTo(last) < 3600) {
        first = first.addSecs(-1800);
        last = last.addSecs(1800);
    }
    auto* xAxis = new QDateTimeAxis;
    xAxis->setRange(first, last);
    // The axis shows local time, and so does its title's day.
    const QDate day = first.toLocalTime().date();
    const bool oneDay = day == last.toLocalTime().date();
    xAxis->setFormat(oneDay ? QStringLiteral("HH:mm") : QStringLiteral("MM-dd HH:mm"));
    xAxis->setTitleText(oneDay ? tr("開始時間（%1）").arg(day.toString(QStringLiteral("yyyy-MM-dd"))) : tr("開始時間"));
    auto* yAxis = new QValueAxis;
    int top = axisSpeeds;
    for (const records::ExamRecord* exam : completed)
        top = std::max(top, exam->speed);
    // A line every 20 characters a minute: the chart shares its height with
    // the histogram, and labels closer than their own height are cut short.
    constexpr int step = 20;
    top = (top + step - 1) / step * step;
    yAxis->setRange(0, top);
    yAxis->setTickCount(top / step + 1);
    yAxis->setLabelFormat(QStringLiteral("%d"));
    yAxis->setTitleText(tr("每分鐘字數"));

    auto* passMark = new QLineSeries;
    passMark->setObjectName(QStringLiteral("passMark"));
    passMark->setName(tr("合格線：%1 字").arg(exam::passSpeed));
    passMark->append(qreal(first.toMSecsSinceEpoch()), exam::passSpeed);
    passMark->append(qreal(last.toMSecsSinceEpoch()), exam::passSpeed);
    passMark->setPen(passMarkPen());

    chart->addSeries(speeds);
    chart->addSeries(passMark);
    addAxes(*chart, xAxis, yAxis);
    styleChart(*chart);
    QStringList spoken;
    for (const records::ExamRecord* exam : completed) {
        spoken << tr("%1 每分鐘 %2 字")
                      .arg(exam->started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                      .arg(exam->speed);
    }
    showChart(*this, chart, spoken.join(tr("；")));
}
