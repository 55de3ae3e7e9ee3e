// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/console_window.h"

#include "console/report_model.h"
#include "console/room_model.h"
#include "console/sitting_form.h"
#include "console/tile_delegate.h"
#include "printed/result_slip.h"
#include "printed/sitting_report_document.h"
#include "records/results_source.h"
#include "records/sitting_listener.h"
#include "records/sitting_server.h"
#include "words/record_words.h"
#include "words/sitting_words.h"

#include <QAccessible>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// How far ahead of the server's clock 開始 sets the start: time for every
// seat to hear of it and count down to it.
constexpr auto startAhead = std::chrono::seconds(5);

// Makes the label the buddy of the widget, so that the mnemonic in its title moves the focus
// there: Alt+A on 警示(&A) goes to the alert list, which has no title of its own to carry one.
QLabel* titled(const QString& title, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(title, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// Builds the whole window with no sitting open. The timers get their intervals here but stand
// still until open() starts them. buildActions() has to run before showState(), which uses the
// action pointers that are null until then.
ConsoleWindow::ConsoleWindow(QString uri, std::unique_ptr<records::SittingServer> server, Listening listening,
                             QString centre)
    : uri_(std::move(uri)), server_(std::move(server)), listening_(std::move(listening)), centre_(std::move(centre)),
      room_(new RoomModel(this)), report_(new ReportModel(this)), tabs_(new QTabWidget(this)),
      tiles_(new QListView(this)), alerts_(new QListWidget(this)), absent_(new QListWidget(this)),
      reportView_(new QTableView(this)), heading_(new QLabel(this)), timeLeft_(new QLabel(this)),
      poll_(new QTimer(this)), clock_(new QTimer(this))
{
    setWindowTitle(tr("Kestrand 監考"));
    tiles_->setModel(room_);
    // A view does not own its delegate; with the view as parent it is deleted along with it.
    tiles_->setItemDelegate(new TileDelegate(tiles_));
    tiles_->setViewMode(QListView::IconMode);
    tiles_->setFlow(QListView::LeftToRight);
    tiles_->setWrapping(true);
    tiles_->setResizeMode(QListView::Adjust);
    // Icon mode lets items be dragged about by default; Static keeps the tiles where the layout
    // puts them.
    tiles_->setMovement(QListView::Static);
    tiles_->setUniformItemSizes(true);
    tiles_->setSpacing(2);
    tiles_->setGridSize(TileDelegate::tileSize() + QSize(4, 4));
    tiles_->setSelectionMode(QAbstractItemView::SingleSelection);
    tiles_->setAccessibleName(tr("座位"));
    alerts_->setAccessibleName(tr("警示"));
    absent_->setAccessibleName(tr("未到"));
    reportView_->setModel(report_);
    reportView_->setAccessibleName(tr("場次報告"));
    reportView_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    reportView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    heading_->setAccessibleName(tr("場次"));
    timeLeft_->setAccessibleName(tr("剩餘時間"));
    QFont big = timeLeft_->font();
    big.setPixelSize(20);
    big.setBold(true);
    timeLeft_->setFont(big);
    heading_->setFont(big);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(titled(tr("警示(&A)"), alerts_, side));
    // Stretch 2 against 1 below: the alerts get about two thirds of the height the two lists
    // share.
    sideLayout->addWidget(alerts_, 2);
    sideLayout->addWidget(titled(tr("未到(&U)"), absent_, side));
    sideLayout->addWidget(absent_, 1);
    auto* roomPage = new QWidget(this);
    auto* roomLayout = new QHBoxLayout(roomPage);
    roomLayout->setContentsMargins(4, 4, 4, 4);
    roomLayout->addWidget(tiles_, 1);
    side->setFixedWidth(270);
    roomLayout->addWidget(side);
    tabs_->addTab(roomPage, tr("考場(&M)"));
    tabs_->addTab(reportView_, tr("報告(&T)"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    top->addWidget(heading_, 1);
    top->addWidget(timeLeft_);
    layout->addLayout(top);
    layout->addWidget(tabs_, 1);
    setCentralWidget(central);
    buildActions();

    // These three serve the empty first model only. open() makes the same connections on each
    // model that replaces it, so a change here belongs there too.
    connect(room_, &RoomModel::alerted, this, &ConsoleWindow::addAlert);
    connect(room_, &RoomModel::absentChanged, this, &ConsoleWindow::updateAbsent);
    connect(room_, &RoomModel::finished, this, &ConsoleWindow::refreshReport);
    connect(poll_, &QTimer::timeout, this, &ConsoleWindow::refresh);
    connect(clock_, &QTimer::timeout, this, &ConsoleWindow::tick);
    poll_->setInterval(pollMilliseconds);
    // Four ticks a second, so that the shown second turns about a quarter of a second late at
    // worst. A tick reckons from the console's clock and asks the server nothing.
    clock_->setInterval(250);
    showState();
}

// Defined here because the header only declares SittingServer and SittingListener, and a
// unique_ptr needs the complete type to delete what it holds.
ConsoleWindow::~ConsoleWindow() = default;

void ConsoleWindow::buildActions()
{
    QMenu* menu = menuBar()->addMenu(tr("場次(&S)"));
    QToolBar* bar = addToolBar(tr("場次"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // One QAction serves both the menu and the tool bar, so enabling or disabling it in
    // showState() changes both at once. Returned for the actions that need this; the others drop
    // it.
    const auto add = [&](const QString& text, const QKeySequence& keys, void (ConsoleWindow::*slot)()) {
        QAction* action = menu->addAction(text, keys, this, slot);
        bar->addAction(action);
        return action;
    };
    add(tr("新場次(&N)…"), QKeySequence::New, &ConsoleWindow::newSitting);
    add(tr("開啟場次(&O)…"), QKeySequence::Open, &ConsoleWindow::openSitting);
    menu->addSeparator();
    start_ = add(tr("開始(&B)…"), QKeySequence(Qt::CTRL | Qt::Key_B), &ConsoleWindow::startSitting);
    resit_ = add(tr("准予重考(&R)…"), QKeySequence(Qt::CTRL | Qt::Key_R), &ConsoleWindow::grantResit);
    menu->addSeparator();
    reportPdf_ = add(tr("報告存成 PDF(&P)…"), QKeySequence::Print, &ConsoleWindow::writeReportPdf);
    slipsPdf_ = add(tr("成績單存成 PDF(&L)…"), QKeySequence(Qt::CTRL | Qt::Key_L), &ConsoleWindow::writeSlipsPdf);
    menu->addAction(tr("重新整理(&F)"), QKeySequence::Refresh, this, &ConsoleWindow::refresh);
    menu->addSeparator();
    menu->addAction(tr("結束(&Q)"), QKeySequence::Quit, this, &QWidget::close);
}

// Joins the caller's words and the server's refusal into lastProblem_ and the status line. Callers
// that also open a message box show lastProblem_, so this has to come first. refusal() is not told
// which call is meant, so call this before asking the server anything else.
bool ConsoleWindow::failed(const QString& what)
{
    lastProblem_ = what + u' ' + SittingWords::refusal(server_->refusal(), QStringLiteral("kestrand_invigilator"));
    statusBar()->showMessage(lastProblem_);
    return false;
}

void ConsoleWindow::newSitting()
{
    SittingForm form(this);
    // The same form object is run again after a refusal, so the plan and roster entered are still
    // there to correct. The loop ends when a sitting is made or the form is cancelled.
    while (form.exec() == QDialog::Accepted) {
        const std::optional<QUuid> made = server_->create(form.plan(), form.roster());
        if (made) {
            open(*made);
            return;
        }
        failed(tr("場次沒有建立："));
        QMessageBox::warning(this, tr("場次沒有建立"), lastProblem_);
    }
}

void ConsoleWindow::openSitting()
{
    const std::optional<QList<records::SittingListing>> listings = server_->sittings();
    // No value means the read failed; an empty list is a good answer from a server without
    // sittings, and gets its own message below.
    if (!listings) {
        failed(tr("讀不到場次："));
        QMessageBox::warning(this, tr("讀不到場次"), lastProblem_);
        return;
    }
    if (listings->isEmpty()) {
        QMessageBox::information(this, tr("開啟場次"), tr("伺服器上還沒有場次。"));
        return;
    }
    QStringList items;
    for (const records::SittingListing& listing : *listings)
        items.append(tr("%1（考場 %2，%3%4）")
                         .arg(listing.name, listing.room.isEmpty() ? tr("未指定") : listing.room,
                              listing.created.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                              listing.started ? tr("，已開始") : QString()));
    bool chosen = false;
    // Not editable (the false), so the answer is one of the items and indexOf() below finds it.
    // Items and listings are in the same order, which turns the item's position into the
    // listing's.
    const QString item = QInputDialog::getItem(this, tr("開啟場次"), tr("場次(&S)："), items, 0, false, &chosen);
    if (chosen)
        open((*listings)[items.indexOf(item)].id);
}

// Both reads come before any member is changed, so a failure leaves the sitting already open as it
// was, with its timers and listener.
void ConsoleWindow::open(const QUuid& sitting)
{
    const std::optional<records::SittingState> state = server_->state(sitting);
    const std::optional<QList<records::RosterEntry>> roster = server_->roster(sitting);
    if (!state || !roster) {
        failed(tr("場次打不開："));
        return;
    }
    sitting_ = sitting;
    state_ = *state;
    // Server less console: with the server at 10:00:05 and the console at 10:00:02 this is +3000,
    // which tick() adds to the console's time to get the server's.
    clockOffset_ = QDateTime::currentDateTimeUtc().msecsTo(state_.serverNow);
    // A new model for a new sitting, so that nothing of the last one stays.
    auto* room = new RoomModel(this);
    connect(room, &RoomModel::alerted, this, &ConsoleWindow::addAlert);
    connect(room, &RoomModel::absentChanged, this, &ConsoleWindow::updateAbsent);
    connect(room, &RoomModel::finished, this, &ConsoleWindow::refreshReport);
    // The view moves to the new model before the old one is let go; deleteLater() puts the
    // deletion off until control is back in the event loop.
    tiles_->setModel(room);
    room_->deleteLater();
    room_ = room;
    alerts_->clear();
    room_->setRoster(*roster);
    // The former sitting's listener goes first, and its connection to refresh() with it. Without a
    // listening_ function news_ stays null and the poll alone brings the events.
    news_.reset();
    if (listening_) {
        news_ = listening_(sitting_);
        // Whatever a notice names, the events since the last read say it.
        connect(news_.get(), &records::SittingListener::notified, this, &ConsoleWindow::refresh);
    }
    refresh();
    // Asked for outright: state_ already holds the phase just read, so refresh() may see no change
    // of phase and leave the report alone.
    refreshReport();
    poll_->start();
    clock_->start();
    if (room_->rowCount() > 0)
        tiles_->setCurrentIndex(room_->index(0));
}

// A running poll goes on at the new interval and an idle one stays idle. open() starts the timer
// without naming an interval, so the one set here holds for later sittings too.
void ConsoleWindow::setPollInterval(std::chrono::milliseconds interval) { poll_->setInterval(interval); }

void ConsoleWindow::listen()
{
    // A connection lost, or never made: listened again at each poll.
    records::RecordProblem problem;
    // The problem is not shown: the poll still brings the events meanwhile, and its next round
    // tries again.
    if (news_ && !news_->isListening())
        news_->listen(problem);
}

// Run by the poll, by each notification, from the menu and after a start or a re-sit. If the
// events can't be read it stops there with the problem in the status line; if only the state or
// the seats fail, the values of the last read stay.
void ConsoleWindow::refresh()
{
    if (sitting_.isNull())
        return;
    listen();
    // lastEvent() tells the server how far the room has got, so a refresh asks only for what came
    // after. open() brings a new model, which starts its own count.
    const std::optional<QList<records::SittingNews>> news = server_->news(sitting_, room_->lastEvent());
    if (!news) {
        failed(tr("伺服器沒有回應："));
        return;
    }
    const int seatsBefore = room_->rowCount();
    for (const records::SittingNews& entry : *news)
        room_->apply(entry);
    // Kept before state_ is overwritten, to tell below whether the phase has changed.
    const records::SittingState::Phase phase = state_.phase;
    if (const std::optional<records::SittingState> state = server_->state(sitting_))
        state_ = *state;
    if (const std::optional<QList<records::SeatState>> seats = server_->seats(sitting_)) {
        // The server's clock as late as it was read, for each seat's silence.
        QDateTime now = state_.serverNow;
        // The seats are read after the state, so their time is usually the later: state at
        // 10:00:00.100 and seats at 10:00:00.140 give .140. With no seats the state's time stands.
        if (!seats->isEmpty() && seats->first().serverNow > now)
            now = seats->first().serverNow;
        room_->hear(*seats, now);
        clockOffset_ = QDateTime::currentDateTimeUtc().msecsTo(now);
    }
    if (state_.phase != phase)
        refreshReport();
    // The first seats have just appeared, so one is made current for the keyboard. Later refreshes
    // leave the invigilator's choice alone.
    if (seatsBefore == 0 && room_->rowCount() > 0)
        tiles_->setCurrentIndex(room_->index(0));
    statusBar()->clearMessage();
    lastProblem_.clear();
    showState();
}

// On a failure the lines of the last good read stay in the table and on the tiles.
void ConsoleWindow::refreshReport()
{
    if (sitting_.isNull())
        return;
    const std::optional<QList<records::SittingReportLine>> lines = server_->report(sitting_);
    if (!lines) {
        failed(tr("讀不到報告："));
        return;
    }
    // The same lines go to the tiles and to the table, so that the two agree.
    room_->setResults(*lines);
    report_->setLines(*lines);
}

void ConsoleWindow::addAlert(const QDateTime& at, const QString& seat, const QString& what)
{
    const QString time = at.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    // arg() with several strings fills all the places in one pass, so a "%1" inside a seat's name
    // or a message stays as it is. An alert without a seat leaves the seat and its colon out.
    const QString line = seat.isEmpty() ? tr("%1 %2").arg(time, what) : tr("%1 %2：%3").arg(time, seat, what);
    alerts_->addItem(line);
    alerts_->scrollToBottom();
    // Said at once to a screen reader, as the exam window says its notices.
    QAccessibleEvent event(alerts_, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void ConsoleWindow::updateAbsent()
{
    // Rebuilt whole at each change, so a candidate no longer absent drops out.
    absent_->clear();
    absent_->addItems(room_->absent());
}

void ConsoleWindow::showState()
{
    const bool open = !sitting_.isNull();
    using Phase = records::SittingState::Phase;
    // A start is offered only while the sitting waits; the other three need just an open sitting,
    // whatever its phase.
    start_->setEnabled(open && state_.phase == Phase::Waiting);
    resit_->setEnabled(open);
    reportPdf_->setEnabled(open);
    slipsPdf_->setEnabled(open);
    if (!open) {
        heading_->setText(tr("尚未開啟場次：新場次 Ctrl+N，開啟場次 Ctrl+O"));
        timeLeft_->clear();
        return;
    }
    heading_->setText(tr("%1　考場 %2").arg(state_.name, state_.room.isEmpty() ? tr("未指定") : state_.room));
    setWindowTitle(tr("%1 - Kestrand 監考").arg(state_.name));
    tick();
}

// Puts the phase, or the countdown within it, into words. Nothing but the clock offset and the
// last state read goes into it, so it runs on between two polls.
void ConsoleWindow::tick()
{
    using Phase = records::SittingState::Phase;
    if (sitting_.isNull())
        return;
    const QDateTime serverNow = QDateTime::currentDateTimeUtc().addMSecs(clockOffset_);
    QString text;
    if (state_.phase == Phase::Waiting) {
        text = tr("等待開始");
    } else if (state_.phase == Phase::Over) {
        text = tr("場次已結束");
    } else {
        const qint64 toStart = serverNow.msecsTo(state_.startsAt);
        // The duration is in seconds and is widened before the multiplication. With a start 1500
        // ms ago and 600 s to run, toStart is -1500 and left is 598500.
        const qint64 left = toStart + qint64(state_.duration) * 1000;
        // Seconds are rounded up, so 0 is not shown while time remains: 4200 ms to the start read
        // as 5, and 598500 ms left as 599.
        if (toStart > 0)
            text = tr("%1 秒後開始").arg((toStart + 999) / 1000);
        else if (left > 0)
            text = tr("剩餘 %1 秒").arg((left + 999) / 1000);
        else
            text = tr("時間到，等待成績");
    }
    if (timeLeft_->text() != text)
        timeLeft_->setText(text);
}

void ConsoleWindow::startSitting()
{
    // The action is disabled outside the waiting phase, but this is a public slot and can be
    // called without it.
    if (sitting_.isNull() || state_.phase != records::SittingState::Phase::Waiting)
        return;
    const QString question = tr("現在開始「%1」？\n已登入的 %2 個座位會在 %3 秒後一起開始，開始後名單就不能再改。")
                                 .arg(state_.name)
                                 .arg(room_->rowCount())
                                 .arg(startAhead.count());
    // No is the default button, so a stray Enter does not start the room.
    if (QMessageBox::question(this, tr("開始"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (!server_->start(sitting_, startAhead)) {
        failed(tr("沒有開始："));
        QMessageBox::warning(this, tr("沒有開始"), lastProblem_);
        return;
    }
    // Reads the new state at once rather than at the next poll, so that the start action and the
    // countdown follow.
    refresh();
}

void ConsoleWindow::grantResit()
{
    if (sitting_.isNull())
        return;
    // Read afresh rather than kept from open(). The items below keep its order, so that a position
    // in one is a position in the other.
    const std::optional<QList<records::RosterEntry>> roster = server_->roster(sitting_);
    if (!roster) {
        failed(tr("讀不到名單："));
        return;
    }
    QStringList items;
    for (const records::RosterEntry& entry : *roster)
        items.append(entry.number + u' ' + entry.name);
    // The candidate of the tile chosen comes first.
    int current = 0;
    const QModelIndex tile = tiles_->currentIndex();
    // The tile's candidate is looked up by number: the third roster entry gives current = 2. With
    // no tile chosen, or a number not on the roster, the list opens at its first entry.
    if (tile.isValid()) {
        const QString number = room_->tile(tile.row()).number;
        for (int k = 0; k < roster->size(); ++k) {
            if ((*roster)[k].number == number)
                current = k;
        }
    }
    bool chosen = false;
    const QString item = QInputDialog::getItem(this, tr("准予重考"), tr("考生(&C)："), items, current, false, &chosen);
    if (!chosen)
        return;
    const QString number = (*roster)[items.indexOf(item)].number;
    const QString reason = QInputDialog::getText(this, tr("准予重考"), tr("%1 重考的理由(&W)：").arg(item),
                                                 QLineEdit::Normal, QString(), &chosen)
                               .trimmed();
    if (!chosen)
        return;
    // Trimmed above, so a reason of spaces alone counts as none. Cancelling ends quietly, while an
    // empty reason is told.
    if (reason.isEmpty()) {
        QMessageBox::warning(this, tr("沒有准予重考"), tr("重考要寫明理由。"));
        return;
    }
    if (!server_->grantResit(sitting_, number, reason)) {
        failed(tr("沒有准予重考："));
        QMessageBox::warning(this, tr("沒有准予重考"), lastProblem_);
        return;
    }
    refresh();
}

void ConsoleWindow::writeReportPdf()
{
    if (sitting_.isNull())
        return;
    // Read again first, so that the PDF takes in results that came since the last report.
    refreshReport();
    const QString path =
        QFileDialog::getSaveFileName(this, tr("報告存成 PDF"), tr("%1 報告.pdf").arg(state_.name), tr("PDF (*.pdf)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    if (!SittingReportDocument::writePdf(state_, report_->lines(), centre_, path, error)) {
        QMessageBox::warning(this, tr("報告沒有存成 PDF"), error);
        return;
    }
    statusBar()->showMessage(tr("報告已存成 %1").arg(path));
}

void ConsoleWindow::writeSlipsPdf()
{
    if (sitting_.isNull())
        return;
    refreshReport();
    // The exam ids of the completed lines alone: of 30 lines with 27 completed, 27 ids are asked
    // for.
    QSet<QUuid> completed;
    for (const records::SittingReportLine& line : report_->lines()) {
        if (line.outcome == records::SittingReportLine::Outcome::Completed)
            completed.insert(line.examId);
    }
    if (completed.isEmpty()) {
        QMessageBox::information(this, tr("成績單"), tr("這個場次還沒有完成的考試。"));
        return;
    }
    records::RecordProblem problem;
    // Read from uri_ itself, not through server_, and before the file dialog, so that a failed
    // read is told before a file name is asked for.
    const std::optional<records::ResultsRead> read =
        records::readResults(uri_, problem, records::BoardReading::Read, completed);
    if (!read) {
        QMessageBox::warning(this, tr("讀不到成績"), RecordWords::problem(problem));
        return;
    }
    const QString path = QFileDialog::getSaveFileName(this, tr("成績單存成 PDF"), tr("%1 成績單.pdf").arg(state_.name),
                                                      tr("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!ResultSlip::writePdf(read->records, centre_, path, error)) {
        QMessageBox::warning(this, tr("成績單沒有存成 PDF"), error);
        return;
    }
    // Counts the records read, which are the slips handed to the PDF, not the ids asked for.
    statusBar()->showMessage(tr("%1 份成績單已存成 %2").arg(read->records.size()).arg(path));
}
