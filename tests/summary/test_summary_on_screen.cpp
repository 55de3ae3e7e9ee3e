// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The summary window maximized on a real X screen (x/summary_screen_test.sh
// starts one of a laptop's 1366 x 768): every text its charts draw is whole
// and inside the chart, and every label their axes give is drawn, with the
// table sorted from the keyboard and its first row chosen by the focus. Set
// KESTRAND_SCREENSHOT to a PNG path to keep a picture of the screen.

#include "class_fixture.h"

#include "summary/candidate_speeds.h"
#include "summary/speed_histogram.h"
#include "summary/summary_model.h"
#include "summary/summary_window.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLegendMarker>
#include <QScreen>
#include <QTableView>
#include <QValueAxis>
#include <QtTest>

using namespace Qt::StringLiterals;
using Status = records::ExamRecord::Status;

namespace {

// A centre's year: 100,000 exams of 40 candidates at every speed, one in
// twenty abandoned, over 365 days, so that the counts run to five digits.
QList<records::ExamRecord> centreYear()
{
    const QDateTime first = QDateTime::fromString(u"2026-01-05T08:30:00+08:00"_s, Qt::ISODate);
    QList<records::ExamRecord> scored;
    for (int speed = 0; speed <= 75; ++speed)
        scored.append(scoredRecord(QString(), QString(), speed, Status::Completed, first));
    QList<records::ExamRecord> exams;
    exams.reserve(100000);
    for (int k = 0; k < 100000; ++k) {
        records::ExamRecord exam = scored[k % scored.size()];
        exam.candidate = u"考生%1"_s.arg(k % 40 + 1, 2, 10, QChar(u'0'));
        exam.seat = u"A%1"_s.arg(k % 40 + 1, 2, 10, QChar(u'0'));
        exam.started = first.addSecs(qint64(k) * 315);
        exam.ended = exam.started.addSecs(120);
        if (k % 20 == 19)
            exam.status = Status::Abandoned;
        exams.append(std::move(exam));
    }
    return exams;
}

// The texts the chart's scene draws, as shown: the visible text items.
QList<const QGraphicsTextItem*> drawnTexts(const QChartView& view)
{
    QList<const QGraphicsTextItem*> texts;
    for (const QGraphicsItem* item : view.scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (text && text->isVisible() && !text->toPlainText().isEmpty())
            texts.append(text);
    }
    return texts;
}

// What an axis labels, as its ticks give it.
QStringList axisLabels(QAbstractAxis* axis)
{
    QStringList labels;
    if (auto* category = qobject_cast<QCategoryAxis*>(axis)) {
        labels = category->categoriesLabels();
    } else if (const auto* value = qobject_cast<const QValueAxis*>(axis)) {
        const int steps = value->tickCount() - 1;
        for (int k = 0; k <= steps; ++k)
            labels << QString::number(qRound(value->min() + (value->max() - value->min()) * k / steps));
    } else if (const auto* time = qobject_cast<const QDateTimeAxis*>(axis)) {
        const int steps = time->tickCount() - 1;
        const qint64 span = time->min().msecsTo(time->max());
        for (int k = 0; k <= steps; ++k)
            labels << time->min().addMSecs(span * k / steps).toString(time->format());
    }
    return labels;
}

// Every text drawn is whole ("..." is what Qt Charts cuts a text to) and
// lies inside the view; every label of the axes, their titles, the chart's
// title and the legend's names are among the texts drawn.
void checkChart(const QChartView& view)
{
    const QList<const QGraphicsTextItem*> texts = drawnTexts(view);
    QStringList drawn;
    const QRectF inside = view.mapToScene(view.viewport()->rect()).boundingRect();
    for (const QGraphicsTextItem* text : texts) {
        const QString plain = text->toPlainText();
        drawn << plain;
        QVERIFY2(!plain.contains(u"..."_s) && !plain.contains(u'…'),
                 qPrintable(u"%1: \"%2\" is cut short"_s.arg(view.objectName(), plain)));
        const QRectF box = text->sceneBoundingRect();
        QVERIFY2(inside.adjusted(-1, -1, 1, 1).contains(box),
                 qPrintable(u"%1: \"%2\" runs out of the chart"_s.arg(view.objectName(), plain)));
    }
    QStringList wanted{view.chart()->title()};
    for (QAbstractAxis* axis : view.chart()->axes()) {
        if (!axis->isVisible())
            continue;
        wanted << axis->titleText() << axisLabels(axis);
    }
    if (view.chart()->legend()->isVisible()) {
        for (const QLegendMarker* marker : view.chart()->legend()->markers())
            wanted << marker->label();
    }
    for (const QString& text : std::as_const(wanted))
        QVERIFY2(drawn.contains(text), qPrintable(u"%1: \"%2\" is not drawn; drawn: %3"_s.arg(view.objectName(), text,
                                                                                              drawn.join(u" | "_s))));
}

}  // namespace

Q_DECLARE_METATYPE(QList<records::ExamRecord>)

class TestSummaryOnScreen : public QObject {
    Q_OBJECT
private slots:
    void chartsDrawEveryLabelWhole_data()
    {
        QTest::addColumn<QList<records::ExamRecord>>("records");
        QTest::addColumn<QString>("shot");  // the picture's name
        QTest::newRow("a class") << classRecords() << u"class"_s;
        QTest::newRow("a centre's year") << centreYear() << u"year"_s;
    }

    void chartsDrawEveryLabelWhole()
    {
        QFETCH(QList<records::ExamRecord>, records);
        QFETCH(QString, shot);
        SummaryWindow window(records, {u"class.csv"_s}, {});
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->availableGeometry();
        // The window manager maximizes it in its own time.
        QTRY_VERIFY2(
            window.frameGeometry().width() >= screen.width() - 2,
            qPrintable(
                u"the window is %1 wide on a screen of %2"_s.arg(window.frameGeometry().width()).arg(screen.width())));
        // Sorted fastest first from the keyboard, and the table given the
        // focus, as a teacher does: the first row's candidate is chosen, and
        // their chart draws its axes.
        auto* table = window.findChild<QTableView*>(u"table"_s);
        QVERIFY(table);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier);
        table->setFocus(Qt::TabFocusReason);
        QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), int(SummaryModel::Column::Speed));
        QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(table->currentIndex().row(), 0);
        QCOMPARE(table->model()->index(0, int(SummaryModel::Column::Speed)).data().toString(), u"75"_s);
        QTest::qWait(300);

        const QString shots = qEnvironmentVariable("KESTRAND_SCREENSHOT");
        if (!shots.isEmpty()) {
            const QString path = shots + u"-"_s + shot + u".png"_s;
            QVERIFY2(window.screen()->grabWindow(0).save(path), qPrintable(path));
        }
        for (const char* name : {"histogram", "candidateSpeeds"}) {
            const auto* chart = window.findChild<QChartView*>(QString::fromLatin1(name));
            QVERIFY(chart);
            checkChart(*chart);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_MAIN(TestSummaryOnScreen)
#include "test_summary_on_screen.moc"
