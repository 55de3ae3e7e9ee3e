// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "summary/candidate_speeds.h"

#include "exam/scoring.h"
#include "summary/chart_style.h"

#include <QDateTimeAxis>
#include <QLineSeries>
#include <QStandardItemModel>
#include <QVXYModelMapper>
#include <QValueAxis>

#include <algorithm>

namespace {

// As the histogram's axis: past the fastest exam, the same for everyone.
constexpr int axisSpeeds = 80;

}  // namespace

CandidateSpeeds::CandidateSpeeds(QWidget* parent)
    : QChartView(parent), exams_(new QStandardItemModel(0, 2, this)), speeds_(new QLineSeries),
      passMark_(new QLineSeries), xAxis_(new QDateTimeAxis), yAxis_(new QValueAxis)
{
    setRenderHint(QPainter::Antialiasing);

    speeds_->setObjectName(QStringLiteral("speeds"));
    speeds_->setName(tr("速度（每分鐘字數）"));
    speeds_->setPointsVisible(true);
    // The start time in column 0, read as its milliseconds since the epoch,
    // the speed in column 1.
    auto* mapper = new QVXYModelMapper(this);
    mapper->setXColumn(0);
    mapper->setYColumn(1);
    mapper->setModel(exams_);
    mapper->setSeries(speeds_);
    passMark_->setObjectName(QStringLiteral("passMark"));
    passMark_->setName(tr("合格線：%1 字").arg(exam::passSpeed));
    passMark_->setPen(passMarkPen());
    yAxis_->setLabelFormat(QStringLiteral("%d"));
    yAxis_->setTitleText(tr("每分鐘字數"));

    // The chart the view was made with, made once.
    QChart* chart = this->chart();
    chart->addSeries(speeds_);
    chart->addSeries(passMark_);
    addAxes(*chart, xAxis_, yAxis_);
    styleChart(*chart);
    setCandidate(QString(), {});
}

void CandidateSpeeds::showSeries(bool shown)
{
    speeds_->setVisible(shown);
    passMark_->setVisible(shown);
    xAxis_->setVisible(shown);
    yAxis_->setVisible(shown);
    chart()->legend()->setVisible(shown);
}

void CandidateSpeeds::setCandidate(const QString& candidate, const QList<const records::ExamRecord*>& exams)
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

    exams_->removeRows(0, exams_->rowCount());
    for (const records::ExamRecord* exam : completed) {
        auto* started = new QStandardItem;
        started->setData(exam->started, Qt::DisplayRole);
        auto* speed = new QStandardItem;
        speed->setData(exam->speed, Qt::DisplayRole);
        exams_->appendRow({started, speed});
    }

    QChart* chart = this->chart();
    showSeries(!completed.isEmpty());
    if (completed.isEmpty()) {
        chart->setTitle(candidate.isEmpty() ? tr("請在表中選一位考生，看其每場考試的速度")
                                            : tr("%1 沒有完成的考試").arg(candidate));
        chartChanged(*this, QString());
        return;
    }
    chart->setTitle(tr("%1 的速度（完成的考試 %2 場）").arg(candidate).arg(completed.size()));

    // One exam, or several at one time, still spans an hour.
    QDateTime first = completed.first()->started;
    QDateTime last = completed.last()->started;
    if (first.secsTo(last) < 3600) {
        first = first.addSecs(-1800);
        last = last.addSecs(1800);
    }
    xAxis_->setRange(first, last);
    // The axis shows local time, and so does its title's day.
    const QDate day = first.toLocalTime().date();
    const bool oneDay = day == last.toLocalTime().date();
    xAxis_->setFormat(oneDay ? QStringLiteral("HH:mm") : QStringLiteral("MM-dd HH:mm"));
    xAxis_->setTitleText(oneDay ? tr("開始時間（%1）").arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                                : tr("開始時間"));
    int top = axisSpeeds;
    for (const records::ExamRecord* exam : completed)
        top = std::max(top, exam->speed);
    // A line every 20 characters a minute: the chart shares its height with
    // the histogram, and labels closer than their own height are cut short.
    constexpr int step = 20;
    top = (top + step - 1) / step * step;
    yAxis_->setRange(0, top);
    yAxis_->setTickCount(top / step + 1);

    passMark_->replace(QList<QPointF>{{qreal(first.toMSecsSinceEpoch()), qreal(exam::passSpeed)},
                                      {qreal(last.toMSecsSinceEpoch()), qreal(exam::passSpeed)}});

    QStringList spoken;
    for (const records::ExamRecord* exam : completed) {
        spoken << tr("%1 每分鐘 %2 字")
                      .arg(exam->started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                      .arg(exam->speed);
    }
    chartChanged(*this, spoken.join(tr("；")));
}
