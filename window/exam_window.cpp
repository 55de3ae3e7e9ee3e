// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/exam_window.h"

#include "exam/exam.h"
#include "exam/scoring.h"
#include "window/announcer.h"
#include "window/answer_cell.h"
#include "window/boxed_label.h"
#include "window/fatal_report.h"
#include "fonts/fonts.h"
#include "window/input_check_dialog.h"
#include "window/input_router.h"
#include "window/key_witness.h"
#include "window/prompt_row.h"
#include "window/slip_printer.h"
#include "window/slip_printing.h"
#include "plugins/program_plugin.h"
#include "printed/pdf_file.h"
#include "words/note_words.h"
#include "words/passage_words.h"
#include "words/plugin_words.h"
#include "words/result_words.h"
#include "printed/result_slip.h"
#include "records/exam_recorder.h"
#include "practice/missed_characters.h"
#include "review/review_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// The design, in pixels. The top bar and the board are drawn on a page of
// their size and the print button's row below, which the window shows whole
// whenever the screen is as large.
constexpr int barTop = 8;
constexpr int barHeight = 33;
constexpr int cellPitch = 32;  // from one column to the next
constexpr int rowPitch = 88;   // from one row of prompts and answers to the next
constexpr QSize cellSize(30, 32);
constexpr int promptTop = 48;
constexpr int answerTop = 80;
// Under the board's first column, as 開始 is over it, with the top bar's gap.
constexpr int printTop = answerTop + rowPitch * (exam::rowCount - 1) + cellSize.height() + barTop;
constexpr QSize pageSize(798, printTop + barHeight + barTop);
// A practice's review stands beside the board, as wide as fits beside it on
// a screen of 1366 pixels.
constexpr int reviewLeft = pageSize.width() + barTop;
constexpr int reviewWidth = 512;
constexpr QSize practicePageSize(reviewLeft + reviewWidth + barTop, pageSize.height());

// The speed line and the verdict are said once the time-out's sound (eleven
// beeps, about 1.5 s) has rung out: speech over it is hard to follow, and by
// then a screen reader has worked through the board's changes. The time-out
// sends an event for every marked cell, and Orca drops a notification that
// shows behind more than 50 waiting events.
constexpr std::chrono::milliseconds announceDelay(1500);

// From the input check's passing to the window's saying so.
constexpr std::chrono::milliseconds checkPassedDelay(500);

const QColor darkGrey(64, 64, 64);
const QColor red(255, 0, 0);

// A read-only box of the top bar.
QLineEdit* lockedBox(QWidget* page, const QString& text, int left, int width, const QFont& font)
{
    // The text only once the font is set: a QLineEdit lays out the text it
    // is created with in the font it has then.
    auto* box = new QLineEdit(page);
    box->setReadOnly(true);
    box->setFont(font);
    box->setText(text);
    box->setGeometry(left, barTop, width, barHeight);
    return box;
}

void setForeground(QWidget* widget, const QColor& color)
{
    // Every exam start greys all 150 answers, nearly all grey already; a
    // palette set anew costs each one a palette change event and a repaint.
    if (widget->palette().color(QPalette::Text) == color)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

}  // namespace

ExamWindow::ExamWindow(exam::Exam& exam, QWidget* parent)
    : QWidget(parent), exam_(exam), input_(new InputRouter(cells_, this)), keys_(new KeyWitness(this))
{
    setWindowTitle(tr("Kestrand"));
    input_->setObjectName(QStringLiteral("input"));

    // Maximized, the page sits at the top left as designed; restored, or on
    // a screen smaller than the page, the window scrolls rather than hides
    // part of the board.
    auto* page = new QWidget;
    page->setFixedSize(pageSize);
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->viewport()->setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(scrollArea_);

    // The cells' font is the window's, which its children inherit: one font
    // for 300 cells rather than one set on each (each set lays the cell's
    // text out again).
    setFont(designFont(18));

    createTopBar(page);
    createPrintButton(page);
    announcer_ = new Announcer(this);
    announcer_->setObjectName(QStringLiteral("announcer"));
    createBoard(page);
    createShortcuts();
    connectExam();

    // Set last: the page's font and palette come from the window, its
    // children are all made.
    scrollArea_->setWidget(page);
    keepFocusedCellInView();
    resize(pageSize);
    fitScreen();
    clockBox_->setFocus();
}

void ExamWindow::createTopBar(QWidget* page)
{
    const QFont barFont = designFont(20.25);
    // Created in the focus order: the clock first, so it holds the focus at start.
    clockBox_ = lockedBox(page, QString(), 688, 81, designFont(24, true));
    clockBox_->setObjectName(QStringLiteral("clock"));
    startButton_ = new QPushButton(tr("開始"), page);
    startButton_->setObjectName(QStringLiteral("start"));
    startButton_->setFont(barFont);
    startButton_->setGeometry(8, barTop, 145, barHeight);
    resultBox_ = lockedBox(page, tr("你的成績："), 168, 257, barFont);
    resultBox_->setObjectName(QStringLiteral("result"));
    resultBox_->hide();
    verdictBox_ = lockedBox(page, QString(), 424, 97, barFont);
    verdictBox_->setObjectName(QStringLiteral("verdict"));
    verdictBox_->setAlignment(Qt::AlignCenter);
    verdictBox_->hide();
    // A label, tied to the clock, drawn as the text box beside it.
    auto* timeCaption = new BoxedLabel(page);
    timeCaption->setObjectName(QStringLiteral("timeCaption"));
    timeCaption->setFont(barFont);
    timeCaption->setText(tr("餘下時間："));
    timeCaption->setGeometry(552, barTop, 137, barHeight);
    timeCaption->setBuddy(clockBox_);
    clockBox_->setAccessibleName(tr("餘下時間"));
    resultBox_->setAccessibleName(tr("成績"));
    verdictBox_->setAccessibleName(tr("評定"));
}

void ExamWindow::createPrintButton(QWidget* page)
{
    printButton_ = new QPushButton(tr("列印成績"), page);
    printButton_->setObjectName(QStringLiteral("print"));
    printButton_->setFont(designFont(20.25));
    printButton_->setGeometry(8, printTop, 145, barHeight);
    printButton_->setAccessibleName(tr("列印成績單"));
    printButton_->setAccessibleDescription(tr("開啟列印對話框，印出這次考試的成績單"));
    // A button's shortcut works only while the button is shown.
    printButton_->setShortcut(QKeySequence::Print);
    printButton_->hide();
    // Next after 開始 for Tab, as it stands beside it in use.
    setTabOrder(startButton_, printButton_);
    connect(printButton_, &QPushButton::clicked, this, &ExamWindow::openPrintDialog);
}

void ExamWindow::createBoard(QWidget* page)
{
    // Each row of prompts is one widget, 25 framed boxes drawn as labels
    // would draw them: 150 labels cost the start-up some 2 ms and a
    // megabyte of memory.
    QPalette promptPalette = palette();
    promptPalette.setColor(QPalette::Window, Qt::white);
    promptPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    QPalette answerPalette = palette();
    answerPalette.setColor(QPalette::Text, darkGrey);

    for (int row = 0; row < exam::rowCount; ++row) {
        // Made before the row's cells, so that a screen reader finds each
        // row's prompts ahead of its answers, as the board reads.
        auto* prompts = new PromptRow(cellSize, cellPitch, page);
        prompts->setObjectName(QStringLiteral("prompts %1").arg(row));
        prompts->setPalette(promptPalette);
        prompts->move(0, promptTop + rowPitch * row);
        prompts_[row] = prompts;

        for (int column = 0; column < exam::columnCount; ++column) {
            const int k = row * exam::columnCount + column;
            auto* cell = new AnswerCell(k, *input_, page);
            cell->setObjectName(QStringLiteral("cell %1").arg(k));
            // What a screen reader says of the cell; once dealt, its
            // description says what is to be typed there (showPrompt).
            cell->setAccessibleName(tr("第 %1 行第 %2 格").arg(row + 1).arg(column + 1));
            cell->setPalette(answerPalette);
            cell->setReadOnly(true);
            cell->setGeometry(QRect(QPoint(cellPitch * column, answerTop + rowPitch * row), cellSize));
            connect(cell, &QLineEdit::textChanged, this, [this, k](const QString& text) { exam_.setAnswer(k, text); });
            cells_[k] = cell;
        }
    }
}

void ExamWindow::createWaitingLine(QWidget* page)
{
    // Over the first row of prompts, empty until the start, as wide as the
    // board: a sitting's name may be long. Made for a sitting only: any other
    // window has none, for a screen reader either.
    waitingLine_ = new QLabel(page);
    waitingLine_->setObjectName(QStringLiteral("waiting"));
    waitingLine_->setFont(designFont(20.25));
    waitingLine_->setAlignment(Qt::AlignCenter);
    waitingLine_->setAutoFillBackground(true);
    waitingLine_->setFrameStyle(QFrame::Box | QFrame::Plain);
    waitingLine_->setGeometry(0, promptTop, cellPitch * (exam::columnCount - 1) + cellSize.width(), cellSize.height());
    waitingLine_->setAccessibleName(tr("等待監考人員開始"));
}

void ExamWindow::createShortcuts()
{
    // Outside a dialog Qt has no default button: Enter anywhere in the window
    // clicks start while it is enabled. Disabled, the key goes to its cell:
    // the shortcuts follow the button (eventFilter).
    const QKeySequence enterKeys[] = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    for (std::size_t i = 0; i < enterKeys_.size(); ++i) {
        enterKeys_[i] = new QShortcut(enterKeys[i], this);
        enterKeys_[i]->setContext(Qt::WindowShortcut);
        connect(enterKeys_[i], &QShortcut::activated, startButton_, &QPushButton::click);
    }
    startButton_->installEventFilter(this);
}

void ExamWindow::connectExam()
{
    connect(startButton_, &QPushButton::clicked, this, [this] {
        if (inSitting_)
            emit sittingStartWanted();
        else
            exam_.start();
    });
    connect(&exam_, &exam::Exam::stateChanged, this, [this](exam::Exam::State state) {
        if (state == exam::Exam::State::Revealing) {
            if (inSitting_) {
                if (waitingLine_ != nullptr)
                    waitingLine_->hide();
                --attemptsLeft_;
            }
            // What came before the exam counts for nothing in it.
            keys_->clear();
            pace_.clear();
            openBoard();
        }
    });
    connect(&exam_, &exam::Exam::secondsLeftChanged, this, &ExamWindow::showSecondsLeft);
    connect(&exam_, &exam::Exam::promptRevealed, this, &ExamWindow::showPrompt);
    connect(&exam_, &exam::Exam::finished, this, &ExamWindow::showScore);
    connect(&exam_, &exam::Exam::failed, this, &ExamWindow::reportFailure);
    connect(input_, &InputRouter::pasteWasRefused, &exam_, &exam::Exam::noteRefusedPaste);
    connect(input_, &InputRouter::commitWasRefused, &exam_, &exam::Exam::noteRefusedCommit);
    input_->setCommitCheck([this](int characters) { return keys_->commit(characters); });
    connect(input_, &InputRouter::untypedCommitWasRefused, &exam_, &exam::Exam::noteRefusedUntypedCommit);
    connect(input_, &InputRouter::unverifiedCommitEntered, &exam_, &exam::Exam::noteUnverifiedCommit);
    connect(input_, &InputRouter::plainKeysEntered, &exam_, &exam::Exam::notePlainKeys);
    connect(input_, &InputRouter::charactersEntered, this, [this](int characters) {
        if (const int fast = pace_.arrived(characters, exam_.elapsed()))
            exam_.noteTooFast(fast);
    });
    connect(input_, &InputRouter::accessibleWriteWasRefused, &exam_, &exam::Exam::noteRefusedAccessibleWrite);
}

void ExamWindow::keepFocusedCellInView()
{
    // A cell the cursor moves to is brought into view whole (the scroll
    // area's own ensureWidgetVisible shows only a line edit's caret).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (qobject_cast<AnswerCell*>(now) && scrollArea_->widget()->isAncestorOf(now)) {
            const QRect area(now->mapTo(scrollArea_->widget(), QPoint(0, 0)), now->size());
            scrollArea_->ensureVisible(area.center().x(), area.center().y(), area.width() / 2 + 1,
                                       area.height() / 2 + 1);
        }
    });
}

void ExamWindow::fitScreen()
{
    // The whole page when the screen has room for it, frame and all; else
    // as much of it as fits, scrolling. The frame is known only once the
    // window has been shown, and changes with the window's state.
    const QScreen* where = screen();
    const QSize page = scrollArea_->widget() ? scrollArea_->widget()->size() : pageSize;
    const QSize room = where ? where->availableSize() - (frameGeometry().size() - size()) : page;
    setMinimumSize(page.boundedTo(room));
    const bool sizedByScreen = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
    if (!sizedByScreen && !size().boundedTo(room).isEmpty())
        resize(size().boundedTo(room));
}

void ExamWindow::changeEvent(QEvent* event)
{
    // Restored from maximized, at its size before; or moved into another
    // frame (moveEvent).
    if (event->type() == QEvent::WindowStateChange)
        fitScreen();
    // The exam counts the time the candidate spends in another window.
    if (event->type() == QEvent::ActivationChange)
        exam_.setWindowActive(isActiveWindow());
    QWidget::changeEvent(event);
}

void ExamWindow::moveEvent(QMoveEvent* event)
{
    // A window manager draws another frame for a restored window than for a
    // maximized one, and may move the window into it only after its state
    // changed.
    fitScreen();
    QWidget::moveEvent(event);
}

ExamWindow::~ExamWindow() = default;

bool ExamWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The paint is a frame's, which the platform may put off past any timer
    // set at the time-out: the review fills in after it, for the next frame.
    if (watched == verdictBox_ && event->type() == QEvent::Paint && reviewDue_) {
        reviewDue_ = false;
        QTimer::singleShot(0, this, &ExamWindow::showReview);
    }
    if (watched == startButton_ && event->type() == QEvent::EnabledChange) {
        for (QShortcut* shortcut : enterKeys_)
            shortcut->setEnabled(startButton_->isEnabled());
        // A practice's other ways to start, or to leave, wait for the exam's end too.
        for (QPushButton* button : {weakestButton_, progressButton_}) {
            if (button)
                button->setEnabled(startButton_->isEnabled());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ExamWindow::setPractice(bool showsSpeed)
{
    QWidget* page = scrollArea_->widget();
    page->setFixedSize(practicePageSize);
    const QFont barFont = designFont(20.25);
    QLineEdit* mode = lockedBox(page, tr("練習"), reviewLeft, 72, barFont);
    mode->setObjectName(QStringLiteral("practice"));
    mode->setAlignment(Qt::AlignCenter);
    mode->setAccessibleName(tr("模式"));
    if (showsSpeed) {
        speedBox_ = lockedBox(page, QString(), reviewLeft + 80, 300, barFont);
        speedBox_->setObjectName(QStringLiteral("speedSoFar"));
        speedBox_->setAccessibleName(tr("目前速度"));
        speedBox_->hide();
    }
    review_ = new ReviewView(tr("錯字檢討"), tr("每次練習結束後，這裡列出錯了和漏了的字，以及它們的輸入碼。"), page);
    review_->setObjectName(QStringLiteral("review"));
    review_->setGeometry(reviewLeft, promptTop, reviewWidth, printTop + barHeight - promptTop);
    weakestButton_ = new QPushButton(tr("練習錯字"), page);
    weakestButton_->setObjectName(QStringLiteral("weakest"));
    weakestButton_->setFont(barFont);
    weakestButton_->setGeometry(168, printTop, 145, barHeight);
    weakestButton_->setAccessibleDescription(tr("從題目中最多你常錯的字的一段開始練習"));
    progressButton_ = new QPushButton(tr("進度"), page);
    progressButton_->setObjectName(QStringLiteral("progress"));
    progressButton_->setFont(barFont);
    progressButton_->setGeometry(328, printTop, 145, barHeight);
    progressButton_->setAccessibleDescription(tr("開啟練習進度視窗：每次練習的速度和最常錯的字"));
    for (QWidget* part : std::initializer_list<QWidget*>{mode, speedBox_, review_, weakestButton_, progressButton_}) {
        if (part)
            part->setVisible(part != speedBox_);
    }
    // Alt+W and Alt+G from anywhere in the window while no exam runs (a
    // button's shortcut works while it is enabled), told to a screen reader
    // as the buttons' key bindings; the text has no room for a mnemonic.
    weakestButton_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_W));
    progressButton_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    setTabOrder(printButton_, weakestButton_);
    setTabOrder(weakestButton_, progressButton_);
    setTabOrder(progressButton_, review_);
    connect(weakestButton_, &QPushButton::clicked, this, &ExamWindow::weakestPracticeAsked);
    connect(progressButton_, &QPushButton::clicked, this, &ExamWindow::progressAsked);
    verdictBox_->installEventFilter(this);
    resize(practicePageSize);
    fitScreen();
}

void ExamWindow::openInputCheck()
{
    startButton_->setEnabled(false);
    auto* check = new InputCheckDialog(this);
    check->setObjectName(QStringLiteral("inputCheck"));
    connect(check, &InputCheckDialog::passed, this, [this] {
        startButton_->setEnabled(true);
        // Said once the dialog has closed and a screen reader has told of the
        // focus coming back to the clock, so that its user knows that Enter
        // starts the exam.
        announcer_->announce(tr("中文輸入法可以使用了，按 Enter 開始測驗。"), checkPassedDelay);
    });
    connect(check, &QDialog::rejected, this, [this] { end(EXIT_SUCCESS); });
    check->open();
}

void ExamWindow::openBoard()
{
    // Disabled first: no second exam may start while this one runs.
    startButton_->setEnabled(false);
    printButton_->hide();
    record_.reset();
    reviewDue_ = false;
    if (review_)
        review_->clear(tr("練習中……"));
    if (speedBox_) {
        speedBox_->setText(tr("目前速度："));
        speedBox_->show();
    }
    resultBox_->hide();
    verdictBox_->hide();
    announcer_->withdraw();
    for (int k = 0; k < exam::cellCount; ++k) {
        setForeground(cells_[k], darkGrey);
        input_->setLocked(k, false);
        input_->writeText(k, QString());
    }
    input_->focusCell(0);
}

void ExamWindow::showSecondsLeft(int seconds)
{
    clockBox_->setText(QString::number(seconds));
    if (speedBox_)
        showSpeedSoFar();
    if (seconds < exam::examSeconds)
        startButton_->setText(tr("重新開始"));
}

void ExamWindow::showPrompt(int cell, QChar character)
{
    // Painted by the next turn of the event loop, which handles posted events
    // (the paint) before timers (the next prompt).
    prompts_[cell / exam::columnCount]->setText(cell % exam::columnCount, QString(character));
    cells_[cell]->setAccessibleDescription(tr("應輸入「%1」").arg(character));
}

void ExamWindow::setOrigin(const records::RecordOrigin& origin) { origin_ = origin; }

void ExamWindow::showSpeedSoFar()
{
    // As the exam scores it at the time-out, per minute of the time gone so
    // far; nothing to say before the board is dealt.
    const std::chrono::milliseconds elapsed = exam_.elapsed();
    if (exam_.state() != exam::Exam::State::Running || elapsed.count() <= 0)
        return;
    const int hits = exam::score(exam_.answers(), exam_.expected()).hits;
    speedBox_->setText(tr("目前速度：每分鐘%1字").arg(qint64(hits) * 60'000 / elapsed.count()));
}

void ExamWindow::showReview()
{
    if (record_)
        review_->setMissed(practice::missedIn(*record_));
}

void ExamWindow::waitForSitting(const QString& sittingName)
{
    inSitting_ = true;
    attemptsLeft_ = 1;
    sittingName_ = sittingName;
    startButton_->setEnabled(false);
    if (waitingLine_ == nullptr)
        createWaitingLine(scrollArea_->widget());
    showWaitingLine();
    waitingLine_->show();
    announcer_->announce(waitingLine_->text(), 0ms);
}

void ExamWindow::showSittingStartIn(int seconds)
{
    if (seconds == startIn_ && waitWords_.isEmpty())
        return;
    startIn_ = seconds;
    waitWords_.clear();
    showWaitingLine();
}

void ExamWindow::showSittingWait(const QString& words)
{
    waitWords_ = words;
    showWaitingLine();
}

void ExamWindow::showWaitingLine()
{
    if (waitingLine_ == nullptr)
        return;
    const QString waiting = !waitWords_.isEmpty() ? waitWords_
                            : startIn_ < 0        ? tr("等待監考人員開始")
                                                  : tr("%1 秒後開始").arg(startIn_);
    waitingLine_->setText(tr("%1：%2").arg(sittingName_, waiting));
    waitingLine_->setAccessibleDescription(waitingLine_->text());
}

void ExamWindow::withdrawResit()
{
    if (!inSitting_ || attemptsLeft_ <= 0)
        return;
    --attemptsLeft_;
    if (exam_.state() == exam::Exam::State::Finished && attemptsLeft_ == 0) {
        startButton_->setEnabled(false);
        startButton_->hide();
    }
}

void ExamWindow::grantResit()
{
    if (!inSitting_)
        return;
    ++attemptsLeft_;
    if (exam_.state() == exam::Exam::State::Finished) {
        startButton_->show();
        startButton_->setEnabled(true);
        announcer_->announce(tr("可以重新開始一次，按 Enter 開始。"), 0ms);
    }
}

void ExamWindow::setRecorder(const records::ExamRecorder& recorder)
{
    recorded_ = true;
    // Made at the time-out, in the same turn as the scored board: it is there
    // before 列印成績 can be pressed. An abandoned exam has no slip.
    connect(&recorder, &records::ExamRecorder::finalRecordMade, this, [this](const records::ExamRecord& record) {
        if (record.status == records::ExamRecord::Status::Completed)
            record_ = record;
    });
}

void ExamWindow::showScore(const exam::Score& score)
{
    if (!recorded_)
        record_ = records::recordOf(exam_, score, records::ExamRecord::Status::Completed, origin_,
                                    NoteWords::integrity(exam_.integrity()));
    const QString speedLine = tr("速度： 每分鐘%1字").arg(score.speed);
    const QString verdict = ResultWords::verdict(score.passed);
    announcer_->announce(speedLine + u' ' + verdict, announceDelay);

    // The blanks are marked before any cell is locked, and every cell locked
    // before it is coloured: a composition still open is discarded, never
    // entered.
    for (int k = 0; k < exam::cellCount; ++k) {
        if (score.cells[k].marked)
            input_->writeText(k, score.cells[k].text, AnswerCell::Caret::Unmoved);
    }
    for (int k = 0; k < exam::cellCount; ++k) {
        input_->setLocked(k, true);
        if (score.cells[k].red())
            setForeground(cells_[k], red);
    }
    // Everything below lands before the window can repaint, so the verdict
    // and the speed line appear together with the scored board.
    setForeground(verdictBox_, score.passed ? darkGrey : red);
    // In a sitting, one attempt each unless a re-sit is granted.
    const bool again = !inSitting_ || attemptsLeft_ > 0;
    startButton_->setVisible(again);
    startButton_->setEnabled(again);
    printButton_->show();
    resultBox_->show();
    verdictBox_->show();
    verdictBox_->setText(verdict);
    resultBox_->setText(speedLine);
    if (speedBox_)
        speedBox_->hide();
    // Once the scored board is painted (the verdict with it): it comes first.
    reviewDue_ = review_ != nullptr;
}

void ExamWindow::openPrintDialog()
{
    if (!record_)
        return;
    if (!printer_) {
        // An exam runs without the plug-in; only its slip cannot be printed.
        plugins::PluginProblem problem;
        auto* printing = plugins::ProgramPlugin(plugins::Plugin::PrintDialog).instance<SlipPrinting>(problem);
        if (printing == nullptr) {
            QMessageBox::warning(this, windowTitle(), tr("無法列印成績單：%1").arg(PluginWords::problem(problem)));
            return;
        }
        printer_ = printing->printer();
    }
    printer_->open(
        this, tr("列印成績單"), tr("成績單 %1").arg(origin_.candidate),
        [this](QPaintDevice& device, const QRectF& page, const QString& pdfFile) { printSlip(device, page, pdfFile); });
}

void ExamWindow::printSlip(QPaintDevice& device, const QRectF& page, const QString& pdfFile)
{
    if (!record_)
        return;
    QPainter painter;
    if (!painter.begin(&device)) {
        QMessageBox::warning(this, windowTitle(), tr("無法列印成績單：印表機沒有回應或無法寫入檔案。"));
        return;
    }
    ResultSlip::paint(painter, page, *record_, centre_);
    painter.end();
    // Printed to a PDF file, Qt's text maps are put right as in the
    // program's own PDFs; a printer's is no file to copy text from.
    QString error;
    if (!pdfFile.isEmpty() && !PdfFile::putRight(pdfFile, error))
        QMessageBox::warning(this, windowTitle(), tr("成績單已印到 %1，但無法修正其中的文字：%2").arg(pdfFile, error));
}

void ExamWindow::reportFailure(const exam::PassageProblem& problem)
{
    failed_ = true;
    QMessageBox* report = openFatalReport(this, PassageWords::problem(problem));
    // Closing the report, by its button or its title bar, acknowledges it.
    connect(report, &QMessageBox::finished, this, [this] { end(EXIT_FAILURE); });
}

void ExamWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    end(failed_ ? EXIT_FAILURE : EXIT_SUCCESS);
}

void ExamWindow::end(int status)
{
    if (ended_)
        return;
    ended_ = true;
    exam_.stop();
    emit ended(status);
}
