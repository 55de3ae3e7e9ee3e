// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QAction;
class QLabel;
class QLineEdit;
class QSplitter;
class QTabWidget;
class QTableView;

class CandidateModel;
class CandidateSpeeds;
class SpeedHistogram;
class SummaryFilter;
class SummaryModel;

// A class's exams at a glance: the table of exams, sortable and filtered,
// the pass rate and median speed of what the filter shows, beside it the
// histogram of their speeds and the speeds over time of the selected row's
// candidate, and the exports
// (the summary to PDF, the shown exams' slips to one PDF, the table to CSV).
// Its controls carry object names ("notes", "filterText", "outcome",
// "notedOnly", "daysChosen", "firstDay", "lastDay", "statistics", "views"
// (the tabs), "table" (the exams), "candidateTable" (one line a candidate), the charts
// "histogram" and "candidateSpeeds", and the actions "exportSummary",
// "exportSlips", "exportTable", "openSources", "reloadSources", "sortUnsorted" and "sortBy0" on, one per column)
// by which tests find them. The sort menu does from the keyboard what the
// table's header does by mouse.
class SummaryWindow : public QMainWindow {
    Q_OBJECT
public:
    // The records of `sources`, read without their boards, `counts` of them
    // from each in turn (none given: all from the first); `notes` says what
    // of the sources could not be read, one line each.
    SummaryWindow(QList<records::ExamRecord> records, QStringList sources, QStringList notes,
                  const QList<qsizetype>& counts = {}, QWidget* parent = nullptr);
    ~SummaryWindow() override;

    // The centre's name, which heads the window's title and the PDFs it
    // exports; empty: none, the program's name heads them.
    void setCentre(const QString& centre);

    // The exports, as the menu does them once a file is chosen: false, and
    // `error` naming the file and why, when the file cannot be written.
    bool exportSummary(const QString& path, QString& error) const;
    bool exportSlips(const QString& path, QString& error) const;
    bool exportTable(const QString& path, QString& error) const;
    // The exams of `sources` in place of those shown, as the menu's open and
    // reload do: false, `error` naming the source and why, when one cannot
    // be read, and what is shown left as it was.
    bool load(const QStringList& sources, QString& error);

private:
    // The constructor's parts, made in the focus order.
    void createNotes(QWidget* page, const QStringList& notes);
    void createFilterBar(QWidget* page);
    void createTable(QWidget* page);
    void createCandidateTable(QTabWidget* views);
    void createCharts(QSplitter* splitter);
    void createMenu();
    void createSortMenu();
    // The columns' widths, and the source's beside the seat when there is one.
    void layOutColumns();
    void openSources();

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The table of the tab shown: the exams', or the candidates'.
    QTableView* shownTable() const;
    // The sort menu's actions shown, checked and worded as the table shown
    // is sorted.
    void showSortOrder();

    void applyDays();
    void showStatistics();
    void showCandidate();
    // The chart of `candidate`'s exams among those shown.
    void chartCandidate(const QString& candidate);
    // Asks where to write, in a file of `suffix`, then writes and says why it could not.
    void exportChosen(const QString& title, const QString& suffix,
                      bool (SummaryWindow::*write)(const QString&, QString&) const);

    QStringList sources_;
    QString centre_;
    SummaryModel* model_;
    SummaryFilter* filter_;
    QList<const records::ExamRecord*> shown_;  // what the filter shows, as of its last change
    QLabel* notes_ = nullptr;
    QLineEdit* text_ = nullptr;
    QComboBox* outcome_ = nullptr;
    QCheckBox* notedOnly_ = nullptr;
    QCheckBox* daysChosen_ = nullptr;
    QDateEdit* firstDay_ = nullptr;
    QDateEdit* lastDay_ = nullptr;
    QLabel* statistics_ = nullptr;
    QTableView* table_ = nullptr;
    QTabWidget* views_ = nullptr;
    CandidateModel* candidateModel_ = nullptr;
    QTableView* candidateTable_ = nullptr;
    SpeedHistogram* histogram_ = nullptr;
    CandidateSpeeds* candidateSpeeds_ = nullptr;
    QList<QAction*> sortActions_;  // one per column, in the columns' order
};
