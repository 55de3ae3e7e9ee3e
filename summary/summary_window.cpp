// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "summary/summary_window.h"

#include "records/found_records.h"
#include "records/results_summary.h"
#include "records/server_uri.h"
#include "records/sources_read.h"
#include "summary/candidate_model.h"
#include "summary/candidate_speeds.h"
#include "words/record_words.h"
#include "printed/result_slip.h"
#include "summary/speed_histogram.h"
#include "summary/summary_csv.h"
#include "summary/summary_document.h"
#include "summary/summary_filter.h"
#include "summary/summary_model.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using Column = SummaryModel::Column;
using Outcome = SummaryFilter::Outcome;

namespace {

// The table's columns, in characters of the window's font: a fixed width
// each, so that no row is measured, however many there are.
constexpr int columnCharacters[SummaryModel::columns] = {8, 6, 16, 7, 7, 5, 4, 30};
// The source column's width, in the same unit as the table above but kept apart from it, since
// layOutColumns applies it only when the model has that column.
constexpr int sourceCharacters = 12;

// A label for `buddy`, which its mnemonic focuses.
QLabel* labelFor(QWidget* buddy, const QString& text)
{
    // Made without a parent: the layout it is added to gives it one once that layout belongs to
    // the page, and the page then owns it.
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// Takes a rate as a fraction and gives it with one decimal: 0.875 becomes "87.5%".
QString percent(double rate) { return SummaryWindow::tr("%1%").arg(rate * 100.0, 0, 'f', 1); }

// The sources as the table names them: a file by its name, or by its whole
// path where two share a name; a server by its URI, with no password.
QStringList sourceNames(const QStringList& sources)
{
    // The result runs parallel to `sources`, one name for each at the same index, as the counts
    // handed to the model beside it do.
    QStringList names;
    for (const QString& source : sources)
        names << (records::isServerUri(source) ? records::withoutPassword(source) : QFileInfo(source).fileName());
    // Duplicates are counted in this unchanging copy. For a/math.csv, b/math.csv and c/art.csv the
    // names become a/math.csv, b/math.csv and art.csv; counted in `names` itself, the second
    // math.csv would look unique once the first had been replaced by its path.
    const QStringList fileNames = names;
    for (qsizetype k = 0; k < sources.size(); ++k) {
        if (!records::isServerUri(sources[k]) && fileNames.count(fileNames[k]) > 1)
            names[k] = sources[k];
    }
    return names;
}

}  // namespace

// The records move into the model first and the filter is built on that model, so both exist
// before the widgets that read them. The parts are then made from top to bottom of the page;
// createMenu comes after createTable because the sort menu reads both tables and the tabs.
SummaryWindow::SummaryWindow(QList<records::ExamRecord> records, QStringList sources, QStringList notes,
                             const QList<qsizetype>& counts, QWidget* parent)
    : QMainWindow(parent), sources_(std::move(sources)), model_(new SummaryModel(std::move(records), this)),
      filter_(new SummaryFilter(*model_, this))
{
    // Reads the member, not the parameter, which was moved from in the initializer list.
    model_->setSources(sourceNames(sources_), counts);
    setWindowTitle(tr("Kestrand 成績摘要"));
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    createNotes(page, notes);
    createFilterBar(page);
    statistics_ = new QLabel(page);
    statistics_->setObjectName(QStringLiteral("statistics"));
    statistics_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    statistics_->setFocusPolicy(Qt::TabFocus);
    statistics_->setAccessibleName(tr("統計"));
    layout->addWidget(statistics_);
    createTable(page);
    setCentralWidget(page);
    createMenu();

    // Connected once the tables and charts exist, as showStatistics uses them without checking for
    // null. The direct call after it fills in the first figures without waiting for a change of
    // the filter.
    connect(filter_, &SummaryFilter::shownChanged, this, &SummaryWindow::showStatistics);
    showStatistics();
    resize(1100, 700);
    text_->setFocus();
}

// The raw pointers need no deleting here: the widgets, models and actions are children of the
// window or of its children, and Qt deletes them with it.
SummaryWindow::~SummaryWindow() = default;

void SummaryWindow::setCentre(const QString& centre)
{
    // Kept as well as shown, since exportSlips and exportSummary pass it on to the PDFs. An empty
    // name brings back the plain title.
    centre_ = centre;
    setWindowTitle(centre_.isEmpty() ? tr("Kestrand 成績摘要") : tr("%1 — Kestrand 成績摘要").arg(centre_));
}

void SummaryWindow::createNotes(QWidget* page, const QStringList& notes)
{
    // Rows left out are said where the figures are read, not only on the terminal.
    notes_ = new QLabel(notes.join(u'\n'), page);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setWordWrap(true);
    notes_->setAccessibleName(tr("未讀入的紀錄"));
    // The label is made even when there is nothing to say, and hidden, so that load can fill and
    // show it later.
    notes_->setVisible(!notes.isEmpty());
    page->layout()->addWidget(notes_);
}

void SummaryWindow::createFilterBar(QWidget* page)
{
    auto* bar = new QHBoxLayout;
    text_ = new QLineEdit(page);
    text_->setObjectName(QStringLiteral("filterText"));
    text_->setClearButtonEnabled(true);
    text_->setPlaceholderText(tr("考生、座位或備註"));
    text_->setAccessibleName(tr("搜尋考生、座位或備註"));
    bar->addWidget(labelFor(text_, tr("搜尋(&S)：")));
    bar->addWidget(text_, 1);

    outcome_ = new QComboBox(page);
    outcome_->setObjectName(QStringLiteral("outcome"));
    // Each entry carries its outcome as an int in its item data. The handler below reads that
    // back, so neither the entries' order nor their translated wording matters to the filter.
    for (const Outcome outcome :
         {Outcome::All, Outcome::Passed, Outcome::Failed, Outcome::Abandoned, Outcome::Interrupted})
        outcome_->addItem(SummaryFilter::outcomeName(outcome), int(outcome));
    outcome_->setAccessibleName(tr("評定或狀態"));
    bar->addWidget(labelFor(outcome_, tr("評定(&V)：")));
    bar->addWidget(outcome_);

    // The exams an invigilator looks at first: what was refused or noticed.
    notedOnly_ = new QCheckBox(tr("只看有備註的考試(&N)"), page);
    notedOnly_->setObjectName(QStringLiteral("notedOnly"));
    notedOnly_->setAccessibleName(tr("只看有備註的考試"));
    bar->addWidget(notedOnly_);

    // Every day the exams span until the invigilator narrows it.
    QDate first = QDate::currentDate();
    QDate last = first;
    // With no records both days stay today: minmax_element would return the end iterator, which
    // must not be dereferenced.
    if (!model_->records().isEmpty()) {
        // Compares by day alone, without the time. For exams on the 3rd, the 9th and the 5th, the
        // two editors start at the 3rd and the 9th; a single exam gives the same day twice.
        const auto [earliest, latest] =
            std::minmax_element(model_->records().cbegin(), model_->records().cend(),
                                [](const auto& a, const auto& b) { return a.started.date() < b.started.date(); });
        first = earliest->started.date();
        last = latest->started.date();
    }
    daysChosen_ = new QCheckBox(tr("開始日期(&D)："), page);
    daysChosen_->setObjectName(QStringLiteral("daysChosen"));
    daysChosen_->setAccessibleName(tr("只看這段日期的考試"));
    firstDay_ = new QDateEdit(first, page);
    firstDay_->setObjectName(QStringLiteral("firstDay"));
    firstDay_->setAccessibleName(tr("從這天起"));
    lastDay_ = new QDateEdit(last, page);
    lastDay_->setObjectName(QStringLiteral("lastDay"));
    lastDay_->setAccessibleName(tr("到這天為止"));
    // The dates were given to the constructors, before this connection, so setting them up does
    // not call applyDays. The editors start disabled to match the unticked box, whose toggled
    // signal has not fired yet.
    for (QDateEdit* day : {firstDay_, lastDay_}) {
        day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        day->setCalendarPopup(true);
        day->setEnabled(false);
        connect(day, &QDateEdit::dateChanged, this, &SummaryWindow::applyDays);
    }
    bar->addWidget(daysChosen_);
    bar->addWidget(firstDay_);
    bar->addWidget(new QLabel(tr("至"), page));
    bar->addWidget(lastDay_);
    // QLayout itself has no addLayout, hence the cast; it relies on the constructor having given
    // the page a QVBoxLayout.
    qobject_cast<QVBoxLayout*>(page->layout())->addLayout(bar);

    connect(text_, &QLineEdit::textChanged, filter_, &SummaryFilter::setText);
    connect(outcome_, &QComboBox::currentIndexChanged, this,
            [this] { filter_->setOutcome(Outcome(outcome_->currentData().toInt())); });
    connect(notedOnly_, &QCheckBox::toggled, filter_, &SummaryFilter::setNotedOnly);
    // Ticking the box applies the days already in the editors, and unticking it lifts the limit;
    // the editors keep their dates meanwhile, so ticking it again restores the same range.
    connect(daysChosen_, &QCheckBox::toggled, this, [this](bool chosen) {
        firstDay_->setEnabled(chosen);
        lastDay_->setEnabled(chosen);
        applyDays();
    });
}

void SummaryWindow::applyDays()
{
    // Reached from the box and from both editors, so the box is asked each time. Unticked, both
    // bounds are passed as empty, which is different from passing the full span of days.
    if (!daysChosen_->isChecked()) {
        filter_->setDays(std::nullopt, std::nullopt);
        return;
    }
    filter_->setDays(firstDay_->date(), lastDay_->date());
}

void SummaryWindow::createTable(QWidget* page)
{
    table_ = new QTableView(page);
    table_->setObjectName(QStringLiteral("table"));
    table_->setAccessibleName(tr("考試紀錄"));
    table_->setModel(filter_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    // Tab moves on to the next control instead of walking through the cells, so the keyboard can
    // leave the table.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    // Every row as high as the font: none is measured.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Eight pixels over the font's height: a font 16 pixels high gives rows of 24. The candidates'
    // table copies this size, so it must be set before createCandidateTable runs.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    layOutColumns();
    // The sources' order until a column is clicked.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's current indicator, so the indicator has to be
    // cleared first or the rows would start out sorted.
    table_->setSortingEnabled(true);

    auto* splitter = new QSplitter(Qt::Horizontal, page);
    splitter->setObjectName(QStringLiteral("splitter"));
    // The exams, or the candidates one line each, in tabs over the table.
    views_ = new QTabWidget(splitter);
    views_->setObjectName(QStringLiteral("views"));
    // The tab widget takes the table over from the page, which was its parent until now.
    views_->addTab(table_, tr("每場考試(&E)"));
    createCandidateTable(views_);
    splitter->addWidget(views_);
    createCharts(splitter);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // The same shares from the start: by their size hints alone, the table's
    // columns would leave the charts too narrow for their labels.
    splitter->setSizes({3000, 2000});
    // The table and the charts take whatever height the bars above leave.
    qobject_cast<QVBoxLayout*>(page->layout())->addWidget(splitter, 1);
    // A view gets its selection model with its model, so this has to follow setModel; replacing
    // the model later would leave the connection on the old one.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SummaryWindow::showCandidate);
    table_->installEventFilter(this);
}

void SummaryWindow::layOutColumns()
{
    QHeaderView* header = table_->horizontalHeader();
    // One full-width character is the unit. If it is 16 pixels wide, a column of 8 characters gets
    // 128 pixels.
    const int character = table_->fontMetrics().horizontalAdvance(u'字');
    for (int column = 0; column < SummaryModel::columns; ++column)
        header->resizeSection(column, columnCharacters[column] * character);
    // moveSection counts positions as shown, while resizeSection takes the model's column number,
    // so the width still reaches the source column after its move. When load calls this again and
    // the column already stands beside the seat, the move changes nothing.
    if (model_->hasSourceColumn()) {
        // Beside the seat, where it is seen without scrolling.
        header->moveSection(header->visualIndex(int(Column::Source)), int(Column::Seat) + 1);
        header->resizeSection(int(Column::Source), sourceCharacters * character);
    }
}

void SummaryWindow::openSources()
{
    const QStringList files =
        QFileDialog::getOpenFileNames(this, tr("開啟成績檔"), QString(), tr("成績檔 (*.csv);;所有檔案 (*)"));
    // An empty list means the dialog was cancelled; what is shown stays.
    if (files.isEmpty())
        return;
    QString error;
    if (!load(files, error))
        QMessageBox::warning(this, tr("開啟成績檔"), error);
}

bool SummaryWindow::load(const QStringList& sources, QString& error)
{
    // Everything is read into a local first, and a problem returns before any member changes. That
    // keeps the old exams on show after a failure, and it also matters for a reload, where
    // `sources` refers to sources_ itself.
    records::SourcesRead read = records::readSources(sources);
    if (read.problem) {
        error = RecordWords::problem(*read.problem);
        return false;
    }
    sources_ = sources;
    model_->setRecords(std::move(read.records), sourceNames(sources_), read.counts);
    // The new sources may add or remove the source column, so the widths and its place are set
    // again, and then the sort menu, whose entries and shortcuts follow the columns.
    layOutColumns();
    showSortOrder();
    // Replaces the notes of the previous sources; with none for the new ones the label is hidden
    // again.
    const QStringList notes = RecordWords::unreadableRows(sources_, read.unreadableRows, read.firstFaults);
    notes_->setText(notes.join(u'\n'));
    notes_->setVisible(!notes.isEmpty());
    return true;
}

void SummaryWindow::createCandidateTable(QTabWidget* views)
{
    candidateModel_ = new CandidateModel(this);
    // The candidates are sorted in a proxy, which leaves candidateModel_ in its own order. It
    // compares the values of SortRole rather than the displayed text, by which "10" would come
    // before "9".
    auto* sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(candidateModel_);
    sorted->setSortRole(CandidateModel::SortRole);
    candidateTable_ = new QTableView(views);
    candidateTable_->setObjectName(QStringLiteral("candidateTable"));
    candidateTable_->setAccessibleName(tr("考生一覽"));
    candidateTable_->setModel(sorted);
    candidateTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    candidateTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    candidateTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    candidateTable_->setWordWrap(false);
    candidateTable_->setTabKeyNavigation(false);
    candidateTable_->verticalHeader()->hide();
    candidateTable_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    candidateTable_->verticalHeader()->setDefaultSectionSize(table_->verticalHeader()->defaultSectionSize());
    candidateTable_->horizontalHeader()->setStretchLastSection(true);
    // Cleared before sorting is enabled, as for the exams' table, so the candidates start in their
    // model's order.
    candidateTable_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    candidateTable_->setSortingEnabled(true);
    const int character = candidateTable_->fontMetrics().horizontalAdvance(u'字');
    constexpr int characters[CandidateModel::columns] = {10, 6, 6, 12, 10, 5};
    for (int column = 0; column < CandidateModel::columns; ++column)
        candidateTable_->horizontalHeader()->resizeSection(column, characters[column] * character);
    views->addTab(candidateTable_, tr("每位考生(&C)"));
    candidateTable_->installEventFilter(this);
    // Takes the name from NameRole, whichever cell is current. With no valid current row the chart
    // is left as it is, unlike in showCandidate, which empties it.
    connect(candidateTable_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const QModelIndex current = candidateTable_->currentIndex();
        if (current.isValid())
            chartCandidate(current.data(CandidateModel::NameRole).toString());
    });
}

void SummaryWindow::createCharts(QSplitter* splitter)
{
    // Each chart names itself for a screen reader by what it shows.
    auto* charts = new QSplitter(Qt::Vertical, splitter);
    histogram_ = new SpeedHistogram(charts);
    histogram_->setObjectName(QStringLiteral("histogram"));
    candidateSpeeds_ = new CandidateSpeeds(charts);
    candidateSpeeds_->setObjectName(QStringLiteral("candidateSpeeds"));
    // Half the height each: by their size hints the candidate's chart would
    // be left too low for its axes' labels.
    charts->setSizes({1000, 1000});
    splitter->addWidget(charts);
}

void SummaryWindow::createMenu()
{
    QMenu* file = menuBar()->addMenu(tr("檔案(&F)"));
    // The three exports differ in title, suffix and the member function that writes; exportChosen
    // does the asking and the reporting for them.
    QAction* summary = file->addAction(tr("匯出摘要與圖表 PDF(&P)…"), this, [this] {
        exportChosen(tr("匯出摘要與圖表"), QStringLiteral("pdf"), &SummaryWindow::exportSummary);
    });
    summary->setObjectName(QStringLiteral("exportSummary"));
    QAction* slips = file->addAction(tr("匯出成績單 PDF(&L)…"), this, [this] {
        exportChosen(tr("匯出顯示的考試的成績單"), QStringLiteral("pdf"), &SummaryWindow::exportSlips);
    });
    slips->setObjectName(QStringLiteral("exportSlips"));
    QAction* table = file->addAction(tr("匯出表格 CSV(&C)…"), this, [this] {
        exportChosen(tr("匯出表格"), QStringLiteral("csv"), &SummaryWindow::exportTable);
    });
    table->setObjectName(QStringLiteral("exportTable"));
    file->addSeparator();
    file->addSeparator();
    QAction* open = file->addAction(tr("開啟成績檔(&O)…"), this, &SummaryWindow::openSources);
    open->setObjectName(QStringLiteral("openSources"));
    open->setShortcut(QKeySequence::Open);
    // Reads the sources last loaded with success, since load replaces sources_ only then.
    QAction* reload = file->addAction(tr("重新讀取成績來源(&R)"), this, [this] {
        QString error;
        if (!load(sources_, error))
            QMessageBox::warning(this, tr("重新讀取成績來源"), error);
    });
    reload->setObjectName(QStringLiteral("reloadSources"));
    reload->setShortcut(QKeySequence::Refresh);
    file->addSeparator();
    QAction* close = file->addAction(tr("關閉(&X)"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);
    createSortMenu();
}

void SummaryWindow::createSortMenu()
{
    // What a click on the header of the table shown does, from the keyboard:
    // a column chosen sorts by it, the one sorted by already turns its order
    // round.
    QMenu* menu = menuBar()->addMenu(tr("排序(&O)"));
    auto* group = new QActionGroup(this);
    QAction* unsorted =
        menu->addAction(tr("原來的次序(&N)"), this, [this] { shownTable()->sortByColumn(-1, Qt::AscendingOrder); });
    unsorted->setObjectName(QStringLiteral("sortUnsorted"));
    unsorted->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    unsorted->setCheckable(true);
    group->addAction(unsorted);
    menu->addSeparator();
    // In the order shown with a source column, each by its column; the
    // source's is hidden while the table has none.
    sortActions_.resize(SummaryModel::columns + 1);
    QList<int> order;
    for (int column = 0; column < SummaryModel::columns; ++column)
        order << column;
    // Inserted right after the seat, as layOutColumns places it in the table. With four columns 0
    // to 3, the seat at 1 and the source at 4, the menu would run 0, 1, 4, 2, 3.
    order.insert(int(Column::Seat) + 1, int(Column::Source));
    for (const int column : std::as_const(order)) {
        // The text is left empty here, as showSortOrder words the entry from the table shown. The
        // column is captured by value, because the loop variable is gone by the time the action
        // runs.
        QAction* action = menu->addAction(QString(), this, [this, column] {
            QTableView* table = shownTable();
            const QHeaderView* header = table->horizontalHeader();
            // Asked when the action runs, so it refers to the tab shown then. Choosing one column
            // three times gives ascending, descending and ascending again; a different column
            // starts with ascending.
            const bool sorted = header->sortIndicatorSection() == column;
            const Qt::SortOrder order =
                sorted && header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
            table->sortByColumn(column, order);
        });
        action->setObjectName(QStringLiteral("sortBy%1").arg(column));
        action->setCheckable(true);
        group->addAction(action);
        sortActions_[column] = action;
    }
    // Both tables report to the same slot, which looks only at the one shown. A change of tab
    // needs it too, since the other table has its own columns and order.
    for (const QTableView* table : {table_, candidateTable_})
        connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &SummaryWindow::showSortOrder);
    connect(views_, &QTabWidget::currentChanged, this, &SummaryWindow::showSortOrder);
    showSortOrder();
}

QTableView* SummaryWindow::shownTable() const
{
    // Falls back to the exams' table for any tab other than the candidates'.
    return views_->currentWidget() == candidateTable_ ? candidateTable_ : table_;
}

void SummaryWindow::showSortOrder()
{
    // The menu says which column the table shown is sorted by, and which
    // way, as its header's arrow shows it.
    const QTableView* table = shownTable();
    const QHeaderView* header = table->horizontalHeader();
    const QAbstractItemModel* model = table->model();
    const int column = header->sortIndicatorSection();
    const Qt::SortOrder order = header->sortIndicatorOrder();
    for (int k = 0; k < sortActions_.size(); ++k) {
        QAction* action = sortActions_[k];
        // One set of actions serves both tables, so those beyond the shown model's columns are
        // hidden. They are then skipped, as the model has no title and the header no position for
        // them.
        action->setVisible(k < model->columnCount());
        if (!action->isVisible())
            continue;
        const QString title = model->headerData(k, Qt::Horizontal).toString();
        const QString way = k != column ? QString() : order == Qt::AscendingOrder ? tr("（遞增）") : tr("（遞減）");
        // Ctrl+1 to Ctrl+9, the columns from the left as shown.
        const int shown = header->visualIndex(k);
        // The mnemonic and the shortcut both come from the place on screen, not the column number:
        // the leftmost column has place 0 and gets Ctrl+1, place 8 gets Ctrl+9, and from place 9
        // on there is no shortcut.
        action->setText(tr("依%1排序%2(&%3)").arg(title, way).arg(shown + 1));
        action->setShortcut(shown < 9 ? QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + shown)) : QKeySequence());
        action->setChecked(k == column);
    }
    // An indicator can outlive its column: if it is on column 8 and a load leaves columns 0 to 7,
    // no column's action is checked, so this one is. The lookup by name is used without a check,
    // so createSortMenu must name the action before its first call here.
    findChild<QAction*>(QStringLiteral("sortUnsorted"))->setChecked(column < 0 || column >= model->columnCount());
}

bool SummaryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The table taking the focus shows where it stands: with no row chosen,
    // the first one is, highlighted, so that the arrow keys start from it.
    auto* table = qobject_cast<QTableView*>(watched);
    // A row already current is left alone, so coming back to the table keeps its place, and an
    // empty table has no row to choose. The event is passed on in either case, so the table still
    // handles its focus.
    if ((table == table_ || table == candidateTable_) && event->type() == QEvent::FocusIn
        && !table->currentIndex().isValid() && table->model()->rowCount() > 0)
        table->setCurrentIndex(table->model()->index(0, 0));
    return QMainWindow::eventFilter(watched, event);
}

void SummaryWindow::exportChosen(const QString& title, const QString& suffix,
                                 bool (SummaryWindow::*write)(const QString&, QString&) const)
{
    // The filter is built from the suffix: "pdf" gives the pattern *.pdf under the label PDF.
    QFileDialog dialog(this, title, QString(), tr("%1 檔 (*.%2)").arg(suffix.toUpper(), suffix));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the name typed has no suffix: "june" is saved as june.pdf.
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString error;
    // `write` is a pointer to one of the const export members, called on this window; its `error`
    // is read only when it returns false.
    if (!(this->*write)(dialog.selectedFiles().constFirst(), error))
        QMessageBox::warning(this, title, error);
}

void SummaryWindow::showStatistics()
{
    // Taken first, because chartCandidate reads shown_ at the end of this method. The pointers are
    // not owned here, so the list has to be renewed whenever the filter reports a change, as after
    // a load.
    shown_ = filter_->shownRecords();
    const records::ResultsSummary summary = records::summarize(shown_);
    // A rate or median that does not exist, for want of exams to take it from, is shown as a dash
    // rather than as zero.
    const QString rate = summary.passRate ? percent(*summary.passRate) : tr("—");
    const QString median = summary.medianSpeed ? tr("每分鐘 %1 字").arg(*summary.medianSpeed, 0, 'f', 1) : tr("—");
    statistics_->setText(tr("顯示 %1 筆考試，完成 %2 筆，合格 %3 筆　合格率：%4　速度中位數：%5")
                             .arg(summary.shown)
                             .arg(summary.completed)
                             .arg(summary.passed)
                             .arg(rate, median));
    histogram_->setSummary(summary);
    candidateModel_->setRecords(shown_);
    // Called even if the selected row has not changed: a narrower filter can leave the row current
    // yet take away some of the candidate's other exams.
    showCandidate();
}

void SummaryWindow::showCandidate()
{
    // The candidate's exams among those shown: a filter by days narrows
    // their course too.
    const QModelIndex current = table_->selectionModel()->currentIndex();
    if (!current.isValid()) {
        candidateSpeeds_->setCandidate(QString(), {});
        return;
    }
    // The current cell may be in any column, so the name is taken from the candidate's column of
    // the same row.
    chartCandidate(current.siblingAtColumn(int(Column::Candidate)).data().toString());
}

void SummaryWindow::chartCandidate(const QString& candidate)
{
    QList<const records::ExamRecord*> exams;
    for (const records::ExamRecord* record : std::as_const(shown_)) {
        // Matches the whole name exactly, and keeps the exams in the order shown.
        if (record->candidate == candidate)
            exams.append(record);
    }
    candidateSpeeds_->setCandidate(candidate, exams);
}

bool SummaryWindow::exportTable(const QString& path, QString& error) const
{
    return SummaryCsv::write(*filter_, path, error);
}

bool SummaryWindow::exportSlips(const QString& path, QString& error) const
{
    // The summary holds no boards: the shown exams' records are read again,
    // whole, in the order shown. An exam in two sources is shown twice, and
    // has a slip each time.
    QList<QUuid> shown;
    for (const records::ExamRecord* record : filter_->shownRecords())
        shown.append(record->examId);
    records::RecordProblem problem;
    std::optional<records::FoundRecords> found = records::findRecords(sources_, shown, problem);
    if (!found) {
        error = RecordWords::problem(problem);
        return false;
    }
    // All or nothing: with 20 exams shown and one no longer found, no slips are written, rather
    // than a PDF that silently lacks one.
    if (const qsizetype missing = found->missing(); missing > 0) {
        error = tr("有 %n 場顯示的考試已不在它的成績來源裡，沒有寫出成績單。", nullptr, int(missing));
        return false;
    }
    QList<records::ExamRecord> slips;
    slips.reserve(found->records.size());
    // Reached with none missing, so each optional is dereferenced without a test. The records are
    // moved out, as `found` is not used again.
    for (std::optional<records::ExamRecord>& record : found->records)
        slips.append(std::move(*record));
    return ResultSlip::writePdf(slips, centre_, path, error);
}

bool SummaryWindow::exportSummary(const QString& path, QString& error) const
{
    // In the order shown, which a sort changes too.
    const QList<const records::ExamRecord*> rows = filter_->shownRecords();
    // writePdf is given records rather than pointers, so the shown ones are copied, in the
    // filter's order.
    QList<records::ExamRecord> shown;
    shown.reserve(rows.size());
    for (const records::ExamRecord* record : rows)
        shown.append(*record);
    return SummaryDocument::writePdf(shown, sources_, centre_, filter_->description(), path, error);
}
