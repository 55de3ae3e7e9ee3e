// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "class_fixture.h"
#include "results_fixture.h"
#include "slip_reading.h"

#include "records/results_source.h"

#include "summary/candidate_model.h"
#include "summary/candidate_speeds.h"
#include "summary/speed_histogram.h"
#include "summary/summary_filter.h"
#include "summary/summary_model.h"
#include "summary/summary_window.h"

#include <QAction>
#include <QBarSet>
#include <QLineSeries>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using Column = SummaryModel::Column;
using Outcome = SummaryFilter::Outcome;
using Status = records::ExamRecord::Status;

namespace {

QDateTime at(const QString& iso) { return QDateTime::fromString(iso, Qt::ISODate); }

// Three exams whose start times, speeds and right cells each sort one way
// as numbers or instants and another way as text:
//   甲: 09:00+08:00 (01:00 UTC), speed 9, 18 right
//   乙: 05:00+00:00 (05:00 UTC), speed 10, 20 right
//   丙: 20:00-08:00 the day before (04:00 UTC), speed 75, 150 right
QList<records::ExamRecord> zonedRecords()
{
    return {scoredRecord(u"甲"_s, u"A01"_s, 9, Status::Completed, at(u"2026-12-01T09:00:00+08:00"_s)),
            scoredRecord(u"乙"_s, u"A02"_s, 10, Status::Completed, at(u"2026-12-01T05:00:00+00:00"_s)),
            scoredRecord(u"丙"_s, u"A03"_s, 75, Status::Completed, at(u"2026-11-30T20:00:00-08:00"_s))};
}

QStringList candidatesShown(const QAbstractItemModel& table)
{
    QStringList candidates;
    for (int row = 0; row < table.rowCount(); ++row)
        candidates.append(table.index(row, int(Column::Candidate)).data().toString());
    return candidates;
}

template <typename T>
T* part(const SummaryWindow& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("the summary window has no %s named \"%s\"", T::staticMetaObject.className(), name);
    return found;
}

// How many exams the histogram shows in each band, in the bands' order.
QList<int> bandTotals(const SpeedHistogram& histogram)
{
    QList<int> totals;
    for (const records::SpeedBand band : SpeedHistogram::bands) {
        const auto* set = histogram.chart()->findChild<QBarSet*>(u"band %1"_s.arg(int(band)));
        if (!set)
            return {};
        totals.append(int(set->sum()));
    }
    return totals;
}

// The speeds of the candidate's chart, in its order.
QList<int> candidateSpeeds(const CandidateSpeeds& chart)
{
    QList<int> speeds;
    if (const auto* series = chart.chart()->findChild<QLineSeries*>(u"speeds"_s)) {
        for (const QPointF& point : series->points())
            speeds.append(int(point.y()));
    }
    return speeds;
}

// The rows of a CSV file without line ends inside its fields, each as its
// fields are written.
QList<QByteArrayList> csvRows(QByteArray bytes)
{
    QList<QByteArrayList> rows;
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.isEmpty())
            rows.append(csvFields(line + '\n'));
    }
    return rows;
}

// The class of 3 x 4 with notes on three exams, written to a results file in
// `folder` and read back from it, as the summary reads a class: 陳大文's
// abandoned 30, 林美玲's failed 9, 張志強's passed 75.
QList<records::ExamRecord> notedClassReadBack(const QTemporaryDir& folder)
{
    QList<records::ExamRecord> records = classRecords();
    records[3].notes = u"視窗不在前景 12 秒"_s;
    records[7].notes = u"拒絕經輔助功能寫入 150 次"_s;
    records[10].notes = u"拒絕貼上 1 次"_s;
    const QString source = folder.filePath(u"class.csv"_s);
    QByteArray bytes = resultsFileStart();
    for (const records::ExamRecord& record : records)
        bytes += csvRow(record);
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("could not write %s", qPrintable(source));
    file.close();
    records::RecordProblem problem;
    const std::optional<records::ResultsRead> read =
        records::readResults(source, problem, records::BoardReading::Skipped);
    if (!read || read->records.size() != records.size())
        qFatal("could not read %s back", qPrintable(source));
    return read->records;
}

}  // namespace

class TestSummaryWindow : public QObject {
    Q_OBJECT
private slots:
    void sorting_data()
    {
        QTest::addColumn<Column>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<QStringList>("candidates");
        QTest::newRow("start, as instants")
            << Column::Started << Qt::AscendingOrder << QStringList{u"甲"_s, u"丙"_s, u"乙"_s};
        QTest::newRow("start, latest first")
            << Column::Started << Qt::DescendingOrder << QStringList{u"乙"_s, u"丙"_s, u"甲"_s};
        QTest::newRow("speed, as numbers")
            << Column::Speed << Qt::AscendingOrder << QStringList{u"甲"_s, u"乙"_s, u"丙"_s};
        QTest::newRow("right cells, as numbers")
            << Column::Hits << Qt::AscendingOrder << QStringList{u"甲"_s, u"乙"_s, u"丙"_s};
        QTest::newRow("right cells, most first")
            << Column::Hits << Qt::DescendingOrder << QStringList{u"丙"_s, u"乙"_s, u"甲"_s};
        QTest::newRow("seat, as text") << Column::Seat << Qt::DescendingOrder << QStringList{u"丙"_s, u"乙"_s, u"甲"_s};
    }

    void sorting()
    {
        QFETCH(Column, column);
        QFETCH(Qt::SortOrder, order);
        QFETCH(QStringList, candidates);
        SummaryWindow window(zonedRecords(), {u"class.csv"_s}, {});
        auto* table = part<QTableView>(window, "table");
        QCOMPARE(candidatesShown(*table->model()), (QStringList{u"甲"_s, u"乙"_s, u"丙"_s}));

        table->sortByColumn(int(column), order);

        QCOMPARE(candidatesShown(*table->model()), candidates);
    }

    void abandonedAfterCompleted_data()
    {
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<QStringList>("speeds");
        QTest::newRow("slowest first") << Qt::AscendingOrder
                                       << QStringList{u"9"_s,  u"10"_s, u"14"_s, u"15"_s, u"20"_s,   u"29"_s,
                                                      u"30"_s, u"49"_s, u"50"_s, u"75"_s, QString(), QString()};
        QTest::newRow("fastest first") << Qt::DescendingOrder
                                       << QStringList{u"75"_s, u"50"_s, u"49"_s, u"30"_s, u"29"_s,   u"20"_s,
                                                      u"15"_s, u"14"_s, u"10"_s, u"9"_s,  QString(), QString()};
    }

    // Sorted by speed, in either order, the class's two abandoned exams (at
    // 30 and 60 as they stood) show no speed and come after every completed one.
    void abandonedAfterCompleted()
    {
        QFETCH(Qt::SortOrder, order);
        QFETCH(QStringList, speeds);
        SummaryWindow window(classRecords(), {u"class.csv"_s}, {});
        auto* table = part<QTableView>(window, "table");

        table->sortByColumn(int(Column::Speed), order);

        QStringList shown;
        QStringList statuses;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            shown.append(table->model()->index(row, int(Column::Speed)).data().toString());
            statuses.append(table->model()->index(row, int(Column::Status)).data().toString());
        }
        QCOMPARE(shown, speeds);
        QCOMPARE(statuses.mid(10), (QStringList{u"中止"_s, u"中止"_s}));
    }

    // The sort menu's keys do what a click on the header does: a column
    // chosen sorts by it from the smallest, chosen again the other way; the
    // menu and the header's arrow say the same; Ctrl+0 gives back the
    // sources' order.
    void sortByKeyboard()
    {
        SummaryWindow window(zonedRecords(), {u"class.csv"_s}, {});
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* table = part<QTableView>(window, "table");
        const QHeaderView* header = table->horizontalHeader();
        const auto sortedBy = [&](int column, Qt::SortOrder order, const QStringList& candidates) {
            QCOMPARE(header->sortIndicatorSection(), column);
            if (column >= 0)
                QCOMPARE(header->sortIndicatorOrder(), order);
            QCOMPARE(candidatesShown(*table->model()), candidates);
            for (int k = 0; k < SummaryModel::columns; ++k) {
                const QAction* action = part<QAction>(window, qPrintable(u"sortBy%1"_s.arg(k)));
                QCOMPARE(action->isChecked(), k == column);
                const QString way = order == Qt::AscendingOrder ? u"（遞增）"_s : u"（遞減）"_s;
                QCOMPARE(action->text().contains(way), k == column);
            }
            QCOMPARE(part<QAction>(window, "sortUnsorted")->isChecked(), column < 0);
        };
        // 每分鐘字數 is the 4th column, 開始時間 the 3rd.
        QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier);
        sortedBy(int(Column::Speed), Qt::AscendingOrder, {u"甲"_s, u"乙"_s, u"丙"_s});
        QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier);
        sortedBy(int(Column::Speed), Qt::DescendingOrder, {u"丙"_s, u"乙"_s, u"甲"_s});
        QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier);
        sortedBy(int(Column::Started), Qt::AscendingOrder, {u"甲"_s, u"丙"_s, u"乙"_s});
        // A click on the header, then the key for its column, turns it round.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(int(Column::Hits)) + 5, header->height() / 2));
        QCOMPARE(header->sortIndicatorSection(), int(Column::Hits));
        const Qt::SortOrder clicked = header->sortIndicatorOrder();
        QTest::keyClick(&window, Qt::Key_5, Qt::ControlModifier);
        sortedBy(int(Column::Hits), clicked == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder,
                 clicked == Qt::AscendingOrder ? QStringList{u"丙"_s, u"乙"_s, u"甲"_s}
                                               : QStringList{u"甲"_s, u"乙"_s, u"丙"_s});
        QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
        sortedBy(-1, Qt::AscendingOrder, {u"甲"_s, u"乙"_s, u"丙"_s});
    }

    // The table taking the focus with no row chosen chooses the first, shown
    // highlighted; a row chosen before stays chosen.
    void focusShowsTheCurrentRow()
    {
        SummaryWindow window(classRecords(), {u"class.csv"_s}, {});
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* table = part<QTableView>(window, "table");
        QVERIFY(!table->currentIndex().isValid());

        table->setFocus(Qt::TabFocusReason);

        QCOMPARE(table->currentIndex().row(), 0);
        QVERIFY(table->selectionModel()->isRowSelected(0));
        QCOMPARE(candidateSpeeds(*part<CandidateSpeeds>(window, "candidateSpeeds")), (QList<int>{14, 15, 29}));
        table->setCurrentIndex(table->model()->index(5, 0));
        part<QLineEdit>(window, "filterText")->setFocus();
        table->setFocus(Qt::TabFocusReason);
        QCOMPARE(table->currentIndex().row(), 5);
    }

    void sourceColumn_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QList<qsizetype>>("counts");  // of the zoned records, from each source in turn
        QTest::addColumn<QStringList>("shown");        // each record's source in the table; none: no such column
        QTest::newRow("one file") << QStringList{u"/srv/exam/class.csv"_s} << QList<qsizetype>{3} << QStringList();
        QTest::newRow("two rooms' files")
            << QStringList{u"/srv/exam/room-a.csv"_s, u"/srv/exam/room-b.csv"_s} << QList<qsizetype>{2, 1}
            << QStringList{u"room-a.csv"_s, u"room-a.csv"_s, u"room-b.csv"_s};
        QTest::newRow("two files of one name, by their paths")
            << QStringList{u"/srv/a/results.csv"_s, u"/srv/b/results.csv"_s} << QList<qsizetype>{1, 2}
            << QStringList{u"/srv/a/results.csv"_s, u"/srv/b/results.csv"_s, u"/srv/b/results.csv"_s};
        QTest::newRow("a server and a file, no password shown")
            << QStringList{u"postgresql://reader:secret@db.example/exams"_s, u"/srv/exam/room-b.csv"_s}
            << QList<qsizetype>{1, 2}
            << QStringList{u"postgresql://reader:***@db.example/exams"_s, u"room-b.csv"_s, u"room-b.csv"_s};
        QTest::newRow("an empty source among three")
            << QStringList{u"a.csv"_s, u"b.csv"_s, u"c.csv"_s} << QList<qsizetype>{1, 0, 2}
            << QStringList{u"a.csv"_s, u"c.csv"_s, u"c.csv"_s};
    }

    // With several sources the table has a column naming each exam's, which
    // sorts from the keyboard as any other and goes into the table's CSV.
    void sourceColumn()
    {
        QFETCH(QStringList, sources);
        QFETCH(QList<qsizetype>, counts);
        QFETCH(QStringList, shown);
        SummaryWindow window(zonedRecords(), sources, {}, counts);
        auto* table = part<QTableView>(window, "table");
        const QAbstractItemModel& model = *table->model();
        if (shown.isEmpty()) {
            QCOMPARE(model.columnCount(), SummaryModel::columns);
            QVERIFY(!part<QAction>(window, "sortBy8")->isVisible());
            return;
        }
        QCOMPARE(model.columnCount(), SummaryModel::columns + 1);
        QCOMPARE(model.headerData(int(Column::Source), Qt::Horizontal).toString(), u"來源"_s);
        QStringList cells;
        for (int row = 0; row < model.rowCount(); ++row)
            cells << model.index(row, int(Column::Source)).data().toString();
        QCOMPARE(cells, shown);

        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Shown third, beside the seat: Ctrl+3.
        QCOMPARE(table->horizontalHeader()->visualIndex(int(Column::Source)), 2);
        QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), int(Column::Source));
        QStringList sorted = shown;
        sorted.sort();
        cells.clear();
        for (int row = 0; row < model.rowCount(); ++row)
            cells << model.index(row, int(Column::Source)).data().toString();
        QCOMPARE(cells, sorted);

        const QTemporaryDir folder;
        const QString path = folder.filePath(u"table.csv"_s);
        QString error;
        QVERIFY2(window.exportTable(path, error), qPrintable(error));
        const QList<QByteArrayList> rows = csvRows(fileBytes(path).mid(3));
        QCOMPARE(rows[0].size(), SummaryModel::columns + 1);
        QCOMPARE(rows[0].last(), "來源");
        QCOMPARE(QString::fromUtf8(rows[1].last()), sorted[0]);
        QVERIFY(!fileBytes(path).contains("secret"));
    }

    // The candidates, one line each, of what the filter shows: the exams
    // they sat, their best speed, their latest exam and whether one passed;
    // Alt+C shows them, and a line chosen charts its candidate.
    void candidateLines()
    {
        QList<records::ExamRecord> records = classRecords();
        // 林美玲's verdicts all made fails: a line says whether any exam passed.
        for (records::ExamRecord& record : records) {
            if (record.candidate == u"林美玲"_s)
                record.passed = false;
        }
        SummaryWindow window(records, {u"class.csv"_s}, {});
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* views = part<QTabWidget>(window, "views");
        auto* lines = part<QTableView>(window, "candidateTable");
        QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(views->currentWidget(), lines);

        const auto rows = [lines] {
            QList<QStringList> texts;
            for (int row = 0; row < lines->model()->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < lines->model()->columnCount(); ++column)
                    cells << lines->model()->index(row, column).data().toString();
                texts << cells;
            }
            return texts;
        };
        QCOMPARE(rows(), (QList<QStringList>{
                             {u"陳大文"_s, u"4"_s, u"29"_s, u"2026-12-04 09:00"_s, u"中止"_s, u"合格"_s},
                             {u"林美玲"_s, u"4"_s, u"50"_s, u"2026-12-04 09:10"_s, u"每分鐘 9 字"_s, u"不合格"_s},
                             {u"張志強"_s, u"4"_s, u"75"_s, u"2026-12-04 09:20"_s, u"每分鐘 20 字"_s, u"合格"_s}}));

        // Only the first two days: 張志強's 60 on the second was abandoned.
        part<QDateEdit>(window, "firstDay")->setDate(QDate(2026, 12, 1));
        part<QDateEdit>(window, "lastDay")->setDate(QDate(2026, 12, 2));
        part<QCheckBox>(window, "daysChosen")->setChecked(true);
        QCOMPARE(rows().value(2),
                 (QStringList{u"張志強"_s, u"2"_s, u"10"_s, u"2026-12-02 09:20"_s, u"中止"_s, u"合格"_s}));

        lines->setFocus(Qt::TabFocusReason);
        lines->setCurrentIndex(lines->model()->index(1, 0));
        QCOMPARE(candidateSpeeds(*part<CandidateSpeeds>(window, "candidateSpeeds")), (QList<int>{30, 49}));

        // The sort menu sorts the table shown: Ctrl+3 twice, the best speed
        // first; the exams' table keeps its order.
        QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(lines->horizontalHeader()->sortIndicatorSection(), int(CandidateModel::Column::BestSpeed));
        QCOMPARE(lines->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QStringList best;
        for (int row = 0; row < lines->model()->rowCount(); ++row)
            best << lines->model()->index(row, int(CandidateModel::Column::BestSpeed)).data().toString();
        // Of the first two days, the filter still on.
        QCOMPARE(best, (QStringList{u"49"_s, u"15"_s, u"10"_s}));
        QVERIFY(part<QAction>(window, "sortBy2")->text().contains(u"最佳速度"_s));
        QVERIFY(part<QAction>(window, "sortBy2")->text().contains(u"遞減"_s));
        QCOMPARE(part<QTableView>(window, "table")->horizontalHeader()->sortIndicatorSection(), -1);
        QTest::keyClick(&window, Qt::Key_E, Qt::AltModifier);
        QVERIFY(part<QAction>(window, "sortBy2")->text().contains(u"開始時間"_s));
    }

    // Sources opened from the window, then read again (F5) once more exams
    // are in them: the table, the figures, the candidates, the source column
    // and the rows left out follow; a source that cannot be read leaves what
    // is shown as it was.
    void openAndReload()
    {
        const QTemporaryDir folder;
        const QString roomA = folder.filePath(u"room-a.csv"_s);
        const QString roomB = folder.filePath(u"room-b.csv"_s);
        const QList<records::ExamRecord> exams = classRecords();
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QByteArray a = resultsFileStart();
        for (int k = 0; k < 8; ++k)
            a += records::csvRow(exams[k]);
        QVERIFY(write(roomA, a));
        QVERIFY(write(roomB, resultsFileStart() + records::csvRow(exams[8])));
        SummaryWindow window(zonedRecords(), {u"old.csv"_s}, {});
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* table = part<QTableView>(window, "table");
        auto* statistics = part<QLabel>(window, "statistics");
        QCOMPARE(table->model()->rowCount(), 3);

        QString error;
        QVERIFY2(window.load({roomA, roomB}, error), qPrintable(error));
        QCOMPARE(table->model()->rowCount(), 9);
        QVERIFY2(statistics->text().startsWith(u"顯示 9 筆考試"_s), qPrintable(statistics->text()));
        QCOMPARE(part<QTableView>(window, "candidateTable")->model()->rowCount(), 3);
        QCOMPARE(table->horizontalHeader()->visualIndex(int(Column::Source)), 2);
        QCOMPARE(table->model()->index(8, int(Column::Source)).data().toString(), u"room-b.csv"_s);

        // The afternoon's exams come in, one row cut short by a machine
        // that lost its power.
        QByteArray more = resultsFileStart() + records::csvRow(exams[8]);
        for (int k = 9; k < 12; ++k)
            more += records::csvRow(exams[k]);
        more += records::csvRow(exams[0]).chopped(20);
        QVERIFY(write(roomB, more));
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(table->model()->rowCount(), 12);
        QVERIFY2(statistics->text().startsWith(u"顯示 12 筆考試"_s), qPrintable(statistics->text()));
        auto* notes = part<QLabel>(window, "notes");
        QVERIFY(notes->isVisibleTo(&window));
        QVERIFY2(notes->text().contains(roomB), qPrintable(notes->text()));
        // Ctrl+3 sorts by the source, shown third.
        QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), int(Column::Source));

        const QString gone = folder.filePath(u"gone.csv"_s);
        QVERIFY(!window.load({gone}, error));
        QVERIFY2(error.contains(gone), qPrintable(error));
        QCOMPARE(table->model()->rowCount(), 12);

        // One source again: no source column, and its sort hidden.
        QVERIFY2(window.load({roomA}, error), qPrintable(error));
        QCOMPARE(table->model()->columnCount(), SummaryModel::columns);
        QVERIFY(!part<QAction>(window, "sortBy8")->isVisible());
        QVERIFY(!notes->isVisibleTo(&window));
        QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), int(Column::Started));
    }

    // What each column shows of a record, the verdict and status in words.
    void cells()
    {
        QList<records::ExamRecord> records = zonedRecords();
        records[1].status = Status::Abandoned;
        records[2].notes = u"拒絕貼上 2 次"_s;
        SummaryModel model(records);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), SummaryModel::columns);
        const auto cell = [&model](int row, Column column) { return model.index(row, int(column)).data().toString(); };
        QCOMPARE(cell(0, Column::Candidate), u"甲"_s);
        QCOMPARE(cell(0, Column::Seat), u"A01"_s);
        QCOMPARE(cell(0, Column::Started), u"2026-12-01 09:00:00"_s);
        QCOMPARE(cell(0, Column::Speed), u"9"_s);
        QCOMPARE(cell(0, Column::Hits), u"18"_s);
        QCOMPARE(cell(0, Column::Verdict), u"不合格"_s);
        QCOMPARE(cell(0, Column::Status), u"完成"_s);
        QCOMPARE(cell(1, Column::Verdict), QString());
        QCOMPARE(cell(1, Column::Status), u"中止"_s);
        // Scored as it stood, but its speed is no figure to compare.
        QCOMPARE(cell(1, Column::Speed), QString());
        QCOMPARE(cell(1, Column::Hits), u"20"_s);
        QCOMPARE(cell(2, Column::Verdict), u"合格"_s);
        QCOMPARE(cell(2, Column::Notes), u"拒絕貼上 2 次"_s);
    }

    // The class of 3 x 4 filtered in the window: the figures follow the
    // filter, once for each change.
    void filterChangesFigures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("notedOnly");
        QTest::addColumn<QDate>("firstDay");  // null: every day
        QTest::addColumn<QDate>("lastDay");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("figures");
        const QDate none;
        QTest::newRow("everything")
            << QString() << Outcome::All << false << none << none << 12
            << u"顯示 12 筆考試，完成 10 筆，合格 9 筆　合格率：90.0%　速度中位數：每分鐘 24.5 字"_s;
        QTest::newRow("a candidate")
            << u"林美玲"_s << Outcome::All << false << none << none << 4
            << u"顯示 4 筆考試，完成 4 筆，合格 3 筆　合格率：75.0%　速度中位數：每分鐘 39.5 字"_s;
        QTest::newRow("a seat") << u"a03"_s << Outcome::All << false << none << none << 4
                                << u"顯示 4 筆考試，完成 3 筆，合格 3 筆　合格率：100.0%　速度中位數：每分鐘 20.0 字"_s;
        QTest::newRow("the notes")
            << u"貼上"_s << Outcome::All << false << none << none << 1
            << u"顯示 1 筆考試，完成 1 筆，合格 1 筆　合格率：100.0%　速度中位數：每分鐘 75.0 字"_s;
        QTest::newRow("failed") << QString() << Outcome::Failed << false << none << none << 1
                                << u"顯示 1 筆考試，完成 1 筆，合格 0 筆　合格率：0.0%　速度中位數：每分鐘 9.0 字"_s;
        QTest::newRow("passed") << QString() << Outcome::Passed << false << none << none << 9
                                << u"顯示 9 筆考試，完成 9 筆，合格 9 筆　合格率：100.0%　速度中位數：每分鐘 29.0 字"_s;
        QTest::newRow("abandoned") << QString() << Outcome::Abandoned << false << none << none << 2
                                   << u"顯示 2 筆考試，完成 0 筆，合格 0 筆　合格率：—　速度中位數：—"_s;
        // The class has no exam whose program ended without a word.
        QTest::newRow("interrupted") << QString() << Outcome::Interrupted << false << none << none << 0
                                     << u"顯示 0 筆考試，完成 0 筆，合格 0 筆　合格率：—　速度中位數：—"_s;
        QTest::newRow("the first two days")
            << QString() << Outcome::All << false << QDate(2026, 12, 1) << QDate(2026, 12, 2) << 6
            << u"顯示 6 筆考試，完成 5 筆，合格 5 筆　合格率：100.0%　速度中位數：每分鐘 15.0 字"_s;
        QTest::newRow("a candidate on the last day")
            << u"張志強"_s << Outcome::All << false << QDate(2026, 12, 4) << QDate(2026, 12, 4) << 1
            << u"顯示 1 筆考試，完成 1 筆，合格 1 筆　合格率：100.0%　速度中位數：每分鐘 20.0 字"_s;
        QTest::newRow("with notes")
            << QString() << Outcome::All << true << none << none << 3
            << u"顯示 3 筆考試，完成 2 筆，合格 1 筆　合格率：50.0%　速度中位數：每分鐘 42.0 字"_s;
        QTest::newRow("with notes, passed")
            << QString() << Outcome::Passed << true << none << none << 1
            << u"顯示 1 筆考試，完成 1 筆，合格 1 筆　合格率：100.0%　速度中位數：每分鐘 75.0 字"_s;
        QTest::newRow("a candidate with notes")
            << u"林美玲"_s << Outcome::All << true << none << none << 1
            << u"顯示 1 筆考試，完成 1 筆，合格 0 筆　合格率：0.0%　速度中位數：每分鐘 9.0 字"_s;
        QTest::newRow("with notes, the first two days")
            << QString() << Outcome::All << true << QDate(2026, 12, 1) << QDate(2026, 12, 2) << 0
            << u"顯示 0 筆考試，完成 0 筆，合格 0 筆　合格率：—　速度中位數：—"_s;
        QTest::newRow("nothing") << u"無此人"_s << Outcome::All << false << none << none << 0
                                 << u"顯示 0 筆考試，完成 0 筆，合格 0 筆　合格率：—　速度中位數：—"_s;
    }

    void filterChangesFigures()
    {
        QFETCH(QString, text);
        QFETCH(Outcome, outcome);
        QFETCH(bool, notedOnly);
        QFETCH(QDate, firstDay);
        QFETCH(QDate, lastDay);
        QFETCH(int, shown);
        QFETCH(QString, figures);
        const QTemporaryDir folder;
        SummaryWindow window(notedClassReadBack(folder), {folder.filePath(u"class.csv"_s)}, {});
        auto* statistics = part<QLabel>(window, "statistics");
        auto* table = part<QTableView>(window, "table");
        auto* filter = qobject_cast<SummaryFilter*>(table->model());
        QVERIFY(filter);
        QVERIFY(statistics->text().startsWith(u"顯示 12 筆考試，完成 10 筆，合格 9 筆"_s));
        QSignalSpy changes(filter, &SummaryFilter::shownChanged);

        part<QLineEdit>(window, "filterText")->setText(text);
        auto* outcomes = part<QComboBox>(window, "outcome");
        outcomes->setCurrentIndex(outcomes->findData(int(outcome)));
        part<QCheckBox>(window, "notedOnly")->setChecked(notedOnly);
        if (firstDay.isValid()) {
            part<QDateEdit>(window, "firstDay")->setDate(firstDay);
            part<QDateEdit>(window, "lastDay")->setDate(lastDay);
            part<QCheckBox>(window, "daysChosen")->setChecked(true);
        }

        const int changed =
            int(!text.isEmpty()) + int(outcome != Outcome::All) + int(notedOnly) + int(firstDay.isValid());
        QCOMPARE(changes.size(), changed);
        QCOMPARE(table->model()->rowCount(), shown);
        QCOMPARE(statistics->text(), figures);
        QCOMPARE(filter->shownRecords().size(), shown);
        if (notedOnly) {
            for (const records::ExamRecord* record : filter->shownRecords())
                QVERIFY2(!record->notes.isEmpty(), qPrintable(record->candidate));
        }
    }

    // The histogram shows what the filter shows; the candidate's chart the
    // selected row's candidate, among the exams shown. Each is the chart it
    // was, its series fed anew.
    void chartsFollowFilterAndSelection()
    {
        SummaryWindow window(classRecords(), {u"class.csv"_s}, {});
        auto* histogram = part<SpeedHistogram>(window, "histogram");
        auto* candidate = part<CandidateSpeeds>(window, "candidateSpeeds");
        auto* table = part<QTableView>(window, "table");
        const QChart* histogramChart = histogram->chart();
        const QList<QAbstractSeries*> histogramSeries = histogramChart->series();
        const QChart* candidateChart = candidate->chart();
        const QList<QAbstractSeries*> candidateSeries = candidateChart->series();
        QCOMPARE(bandTotals(*histogram), (QList<int>{1, 2, 3, 2, 2}));
        QCOMPARE(candidateSpeeds(*candidate), QList<int>());

        table->setCurrentIndex(table->model()->index(5, int(Column::Speed)));
        // 林美玲's 30 49 50 9, in the order they started.
        QCOMPARE(candidateSpeeds(*candidate), (QList<int>{30, 49, 50, 9}));

        part<QLineEdit>(window, "filterText")->setText(u"林美玲"_s);
        QCOMPARE(bandTotals(*histogram), (QList<int>{1, 0, 0, 2, 1}));
        part<QDateEdit>(window, "firstDay")->setDate(QDate(2026, 12, 2));
        part<QDateEdit>(window, "lastDay")->setDate(QDate(2026, 12, 3));
        part<QCheckBox>(window, "daysChosen")->setChecked(true);
        QCOMPARE(bandTotals(*histogram), (QList<int>{0, 0, 0, 1, 1}));
        table->setCurrentIndex(table->model()->index(0, int(Column::Candidate)));
        QCOMPARE(candidateSpeeds(*candidate), (QList<int>{49, 50}));

        part<QLineEdit>(window, "filterText")->setText(u"張志強"_s);
        // The 60 abandoned on the second day counts nowhere.
        QCOMPARE(bandTotals(*histogram), (QList<int>{0, 0, 0, 0, 1}));
        table->setCurrentIndex(table->model()->index(1, int(Column::Candidate)));
        QCOMPARE(candidateSpeeds(*candidate), (QList<int>{75}));

        QCOMPARE(histogram->chart(), histogramChart);
        QCOMPARE(histogramChart->series(), histogramSeries);
        QCOMPARE(candidate->chart(), candidateChart);
        QCOMPARE(candidateChart->series(), candidateSeries);
    }

    // The summary's PDF says what the filter shows in words.
    void filterInWords()
    {
        SummaryModel model(classRecords());
        SummaryFilter filter(model);
        QCOMPARE(filter.description(), u"全部的考試"_s);
        filter.setText(u" 陳 "_s);
        filter.setOutcome(Outcome::Passed);
        filter.setDays(QDate(2026, 12, 1), std::nullopt);
        QCOMPARE(filter.description(), u"考生、座位或備註含「陳」；只看合格；開始日期 2026-12-01 至 最晚"_s);
        QCOMPARE(filter.rowCount(), 3);
        filter.setNotedOnly(true);
        QCOMPARE(filter.description(),
                 u"考生、座位或備註含「陳」；只看合格；只看有備註的考試；開始日期 2026-12-01 至 最晚"_s);
        QCOMPARE(filter.rowCount(), 0);
        SummaryFilter noted(model);
        noted.setNotedOnly(true);
        QCOMPARE(noted.description(), u"只看有備註的考試"_s);
    }

    void sourceRowsLeftOutAreSaid()
    {
        const QString note = u"成績來源 class.csv 有 2 列不是本程式寫的完整紀錄，沒有讀入。"_s;
        SummaryWindow said(classRecords(), {u"class.csv"_s}, {note});
        QCOMPARE(part<QLabel>(said, "notes")->text(), note);
        QVERIFY(!part<QLabel>(said, "notes")->isHidden());
        SummaryWindow silent(classRecords(), {u"class.csv"_s}, {});
        QVERIFY(part<QLabel>(silent, "notes")->isHidden());
    }

    // The shown rows, in the order shown, with the table's columns; every
    // field read back as the results file's are (a "'" dropped where one
    // opens it).
    void tableToCsv()
    {
        QList<records::ExamRecord> records = classRecords();
        records[4].notes = u"=HYPERLINK(\"http://x\")"_s;
        records[5].notes = u"拒絕貼上 1 次, 離開視窗 2 次"_s;
        records[6].candidate = u"'林美玲"_s;
        records[6].notes = u"-1"_s;
        SummaryWindow window(records, {u"class.csv"_s}, {});
        part<QLineEdit>(window, "filterText")->setText(u"A02"_s);
        part<QTableView>(window, "table")->sortByColumn(int(Column::Speed), Qt::DescendingOrder);
        const QTemporaryDir folder;
        const QString path = folder.filePath(u"table.csv"_s);

        QString error;
        QVERIFY2(window.exportTable(path, error), qPrintable(error));

        const QByteArray bytes = fileBytes(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
        const QList<QByteArrayList> rows = csvRows(bytes.mid(3));
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0],
                 (QByteArrayList{"考生", "座位", "開始時間", "每分鐘字數", "正確字數", "評定", "狀態", "備註"}));
        // Speeds 50, 49, 30, 9.
        QCOMPARE(rows[1],
                 (QByteArrayList{"''林美玲", "A02", "2026-12-03 09:10:00", "50", "100", "合格", "完成", "'-1"}));
        QCOMPARE(rows[2][3], "49");
        QCOMPARE(rows[2][7], "拒絕貼上 1 次, 離開視窗 2 次");
        QCOMPARE(rows[3][3], "30");
        QCOMPARE(rows[3][7], "'=HYPERLINK(\"http://x\")");
        QCOMPARE(rows[4], (QByteArrayList{"林美玲", "A02", "2026-12-04 09:10:00", "9", "18", "不合格", "完成", ""}));
        // Quoted where a comma or a quote stands, as the results file is.
        QVERIFY(bytes.contains(",\"拒絕貼上 1 次, 離開視窗 2 次\"\r\n"));
        QVERIFY(bytes.contains(",\"'=HYPERLINK(\"\"http://x\"\")\"\r\n"));
    }

    void tableToCsvFails_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("no such folder") << u"no-such-folder/table.csv"_s;
        QTest::newRow("a folder") << u"folder"_s;
    }

    // A write that fails names the file and why, and leaves nothing behind.
    void tableToCsvFails()
    {
        QFETCH(QString, where);
        const QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(u"folder"_s));
        const QString path = folder.filePath(where);
        SummaryWindow window(classRecords(), {u"class.csv"_s}, {});

        QString error;
        QVERIFY(!window.exportTable(path, error));

        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY2(error.size() > path.size() + 12, qPrintable(error));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    }

    // The centre's name heads the window's title and the summary it exports,
    // which then names the server by it and the file as ever.
    void headedByTheCentre()
    {
        const QTemporaryDir folder;
        const QString server = u"postgresql://kestrand_reader@db.example/exams"_s;
        SummaryWindow window(notedClassReadBack(folder), {u"class.csv"_s, server}, {});
        QCOMPARE(window.windowTitle(), u"Kestrand 成績摘要"_s);
        window.setCentre(u"基隆市立暖暖高中"_s);
        QCOMPARE(window.windowTitle(), u"基隆市立暖暖高中 — Kestrand 成績摘要"_s);
        const QString pdf = folder.filePath(u"summary.pdf"_s);

        QString error;
        QVERIFY2(window.exportSummary(pdf, error), qPrintable(error));

        const QString text = pdfText(pdf);
        QVERIFY2(text.trimmed().startsWith(u"基隆市立暖暖高中 成績摘要"_s), qPrintable(text));
        QVERIFY2(text.contains(u"class.csv"_s) && !text.contains(u"db.example"_s), qPrintable(text));
    }

    // The summary of what the filter shows, the filter said in words.
    void summaryOfShownExams()
    {
        const QTemporaryDir folder;
        SummaryWindow window(notedClassReadBack(folder), {u"class.csv"_s}, {});
        part<QLineEdit>(window, "filterText")->setText(u"A03"_s);
        auto* outcomes = part<QComboBox>(window, "outcome");
        outcomes->setCurrentIndex(outcomes->findData(int(Outcome::Passed)));
        part<QCheckBox>(window, "notedOnly")->setChecked(true);
        const QString pdf = folder.filePath(u"summary.pdf"_s);

        QString error;
        QVERIFY2(window.exportSummary(pdf, error), qPrintable(error));

        const QString text = pdfText(pdf);
        // pdftotext reads a run of Latin letters in a line of Chinese apart from it.
        QVERIFY2(text.contains(u"考生、座位或備註含「"_s) && text.contains(u"」；只看合格；只看有備註的考試"_s),
                 qPrintable(text));
        QVERIFY2(text.contains(u"class.csv"_s), qPrintable(text));
        QVERIFY2(text.contains(u"張志強"_s) && !text.contains(u"林美玲"_s) && !text.contains(u"陳大文"_s),
                 qPrintable(text));
        // Of 張志強's three passes, only the one with notes, its notes shown.
        QVERIFY2(text.contains(u"拒絕貼上 1 次"_s) && text.contains(u"75"_s), qPrintable(text));

        QVERIFY(!window.exportSummary(folder.filePath(u"no such folder/summary.pdf"_s), error));
        QVERIFY2(error.contains(folder.filePath(u"no such folder/summary.pdf"_s)), qPrintable(error));
    }

    // One slip for each shown exam, in the order shown, its board read again
    // from the source: the summary's records hold none.
    void slipsOfShownExams()
    {
        const QTemporaryDir folder;
        const QString source = folder.filePath(u"class.csv"_s);
        QByteArray bytes = resultsFileStart();
        for (const records::ExamRecord& record : classRecords())
            bytes += csvRow(record);
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        records::RecordProblem problem;
        std::optional<records::ResultsRead> read =
            records::readResults(source, problem, records::BoardReading::Skipped);
        QVERIFY(read);
        QVERIFY(read->records[0].answers.isEmpty());
        SummaryWindow window(read->records, {source}, {});
        part<QLineEdit>(window, "filterText")->setText(u"A02"_s);
        part<QTableView>(window, "table")->sortByColumn(int(Column::Speed), Qt::AscendingOrder);
        const QString pdf = folder.filePath(u"slips.pdf"_s);

        QString error;
        QVERIFY2(window.exportSlips(pdf, error), qPrintable(error));

        QCOMPARE(pdfPages(pdf), 4);
        // Speeds 9, 30, 49, 50: the exams of the 4th, 1st, 2nd and 3rd day.
        const int days[] = {4, 1, 2, 3};
        for (int page = 1; page <= 4; ++page) {
            const QString text = pdfText(pdf, page);
            QVERIFY2(text.contains(u"林美玲"_s) && !text.contains(u"陳大文"_s), qPrintable(text));
            QVERIFY2(text.contains(u"2026-12-0%1 09:10:00"_s.arg(days[page - 1])), qPrintable(text));
        }

        // The source gone since it was read: said, naming it, and no PDF.
        QVERIFY(QFile::remove(source));
        const QString none = folder.filePath(u"none.pdf"_s);
        QVERIFY(!window.exportSlips(none, error));
        QVERIFY2(error.contains(source), qPrintable(error));
        QVERIFY(!QFile::exists(none));
    }

    // The menu's export asks for the file, writes it, and says why when it
    // cannot: through the dialogs a user answers.
    void exportThroughTheMenu()
    {
        const QTemporaryDir folder;
        SummaryWindow window(classRecords(), {u"class.csv"_s}, {});
        window.show();
        part<QLineEdit>(window, "filterText")->setText(u"陳大文"_s);
        const auto answer = [](const QString& path) {
            QTimer::singleShot(0, [path] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
                dialog->selectFile(path);
                static_cast<QDialog*>(dialog)->accept();
            });
        };

        // The suffix is added when none is typed.
        answer(folder.filePath(u"table"_s));
        part<QAction>(window, "exportTable")->trigger();
        QCOMPARE(csvRows(fileBytes(folder.filePath(u"table.csv"_s)).mid(3)).size(), 5);

        QString said;
        answer(folder.filePath(u"no such folder/table.csv"_s));
        QTimer::singleShot(0, [&said] {
            // The dialog has closed by now; the report is up.
            QTimer::singleShot(0, [&said] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                said = box->text();
                box->accept();
            });
        });
        part<QAction>(window, "exportTable")->trigger();
        QVERIFY2(said.startsWith(u"無法寫入表格檔 "_s + folder.filePath(u"no such folder/table.csv"_s)),
                 qPrintable(said));
    }

    // Every control is reached by the keyboard, in the order it is read, and
    // named for a screen reader.
    void keyboardAndNames()
    {
        SummaryWindow window(classRecords(), {u"class.csv"_s}, {});
        const QStringList order{u"filterText"_s, u"outcome"_s,        u"notedOnly"_s,  u"daysChosen"_s,
                                u"firstDay"_s,   u"lastDay"_s,        u"statistics"_s, u"table"_s,
                                u"histogram"_s,  u"candidateSpeeds"_s};
        QStringList reached;
        QWidget* widget = part<QWidget>(window, "filterText");
        do {
            if ((widget->focusPolicy() & Qt::TabFocus) && order.contains(widget->objectName()))
                reached.append(widget->objectName());
            widget = widget->nextInFocusChain();
        } while (widget != part<QWidget>(window, "filterText"));
        QCOMPARE(reached, order);
        for (const QString& name : order)
            QVERIFY2(!window.findChild<QWidget*>(name)->accessibleName().isEmpty(), qPrintable(name));
        for (const char* name : {"exportSummary", "exportSlips", "exportTable"}) {
            auto* action = part<QAction>(window, name);
            QVERIFY2(action->text().contains(u'&'), name);
        }
    }
};

QTEST_MAIN(TestSummaryWindow)
#include "test_summary_window.moc"
