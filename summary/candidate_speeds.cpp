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

// The time axis has at most this many steps between its ticks: more, and
// their labels are cut short in the chart's share of a small screen.
constexpr int timeSteps = 4;

// The steps a time axis may take, each a round stretch of a clock or a
// calendar, in seconds.
constexpr qint64 timeStepSeconds[] = {
    600, 1800, 3600, 2 * 3600, 3 * 3600, 6 * 3600, 12 * 3600, 86400, 2 * 86400, 7 * 86400, 14 * 86400, 28 * 86400,
};

// `first` to `last` widened to the nearest whole steps of local time, and
// the steps' count: the ticks then fall on round times (a whole hour, a
// midnight), with at most timeSteps steps.
struct TimeRange {
    QDateTime first;
    QDateTime last;
    int steps = 1;
    qint64 step = 3600;
};

TimeRange roundTimeRange(const QDateTime& first, const QDateTime& last)
{
    // In local seconds, so that a day's step starts at local midnight.
    const qint64 offset = first.toLocalTime().offsetFromUtc();
    const qint64 start = first.toSecsSinceEpoch() + offset;
    const qint64 end = last.toSecsSinceEpoch() + offset;
    // Beyond the longest step, as many of it as the span needs.
    const qint64 longest = timeStepSeconds[std::size(timeStepSeconds) - 1];
    qint64 step = longest * std::max<qint64>(1, (end - start + timeSteps * longest - 1) / (timeSteps * longest));
    for (const qint64 candidate : timeStepSeconds) {
        const qint64 from = start / candidate * candidate;
        const qint64 to = (end + candidate - 1) / candidate * candidate;
        if ((to - from) / candidate <= timeSteps) {
            step = candidate;
            break;
        }
    }
    // The ends widened to the step may need one more than the span did.
    if ((end + step - 1) / step - start / step > timeSteps)
        step += longest;
    const qint64 from = start / step * step;
    const qint64 to = std::max(from + step, (end + step - 1) / step * step);
    TimeRange range;
    range.first = QDateTime::fromSecsSinceEpoch(from - offset);
    range.last = QDateTime::fromSecsSinceEpoch(to - offset);
    range.steps = int((to - from) / step);
    range.step = step;
    return range;
}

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
    QList<const records::ExamRecord*> theirs;
    if (!candidate.isEmpty()) {
        for (const records::ExamRecord* exam : exams) {
            if (exam->candidate == candidate)
                theirs.append(exam);
        }
    }
    setRuns(theirs,
            candidate.isEmpty() ? tr("請在表中選一位考生，看其每場考試的速度") : tr("%1 沒有完成的考試").arg(candidate),
            tr("%1 的速度（完成的考試 %2 場）").arg(candidate));
}

void CandidateSpeeds::setRuns(const QList<const records::ExamRecord*>& exams, const QString& none, const QString& title)
{
    QList<const records::ExamRecord*> completed;
    for (const records::ExamRecord* exam : exams) {
        if (exam->status == records::ExamRecord::Status::Completed)
            completed.append(exam);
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
        chart->setTitle(none);
        chartChanged(*this, QString());
        return;
    }
    chart->setTitle(QString(title).arg(completed.size()));

    // One exam, or several at one time, still spans an hour, each end a
    // round time.
    QDateTime first = completed.first()->started;
    QDateTime last = completed.last()->started;
    if (first.secsTo(last) < 3600) {
        first = first.addSecs(-1800);
        last = last.addSecs(1800);
    }
    const TimeRange range = roundTimeRange(first, last);
    first = range.first;
    last = range.last;
    xAxis_->setRange(first, last);
    xAxis_->setTickCount(range.steps + 1);
    // The axis shows local time, and so does its title's day; whole days
    // need no time of day.
    const QDate day = first.toLocalTime().date();
    const bool oneDay = day == last.addSecs(-1).toLocalTime().date();
    const bool wholeDays = range.step % 86400 == 0;
    const bool oneYear = day.year() == last.toLocalTime().date().year();
    xAxis_->setFormat(oneDay      ? QStringLiteral("HH:mm")
                      : !oneYear  ? QStringLiteral("yyyy-MM-dd")
                      : wholeDays ? QStringLiteral("MM-dd")
                                  : QStringLiteral("MM-dd HH:mm"));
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
