#include "window/form1.h"

#include "window/answer_box.h"
#include "window/fatal_report.h"
#include "window/fonts.h"

#include "exam/error.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <cstdlib>

namespace window {

namespace {

// Positions and sizes are designed in twips, 15 to a device-independent pixel.
constexpr int px(int twips) { return twips / 15; }

QRect twipRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

const QColor darkGrey(64, 64, 64);
const QColor red(255, 0, 0);

QColor toColor(exam::Colour colour)
{
    return colour == exam::Colour::Red ? red : darkGrey;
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

constexpr int topBarTop = 120;
constexpr int topBarHeight = 495;
constexpr int cellPitch = 480;
constexpr int cellSize[2] = {450, 480};
constexpr int promptTop[exam::rowCount] = {720, 2040, 3360, 4680, 6000, 7320};
constexpr int answerTop[exam::rowCount] = {1200, 2520, 3840, 5160, 6480, 7800};

} // namespace

Form1::Form1(std::chrono::milliseconds tick)
    : board(*this)
{
    setWindowTitle(QStringLiteral("Kestrand"));
    resize(px(4680), px(3195));

    // The cells' font is the window's, which its children inherit: one font
    // for 300 cells rather than one set on each (each set lays the cell's
    // text out again).
    setFont(designFont(18));
    const QFont barFont = designFont(20.25);

    auto lockedBox = [&](const QString& text, int left, int width, const QFont& font) {
        // The text only once the font is set: a QLineEdit lays out the text
        // it is created with in the application's default font, which has no
        // Chinese glyphs, and Qt would then load a fallback face just for it.
        auto* box = new QLineEdit(this);
        box->setReadOnly(true);
        box->setFont(font);
        box->setText(text);
        box->setGeometry(twipRect(left, topBarTop, width, topBarHeight));
        return box;
    };

    // Created in the focus order: `clock` first, so it holds the focus at start.
    clock = lockedBox(QString(), 10320, 1215, designFont(24, true));
    start = new QPushButton(QStringLiteral("開始"), this);
    start->setFont(barFont);
    start->setGeometry(twipRect(120, topBarTop, 2175, topBarHeight));
    result = lockedBox(QStringLiteral("你的成績："), 2520, 3855, barFont);
    result->hide();
    PASS = lockedBox(QStringLiteral("Text2"), 6360, 1455, barFont);
    PASS->setAlignment(Qt::AlignCenter);
    PASS->hide();
    Text1 = lockedBox(QStringLiteral("餘下時間："), 8280, 2055, barFont);

    QPalette promptPalette = palette();
    promptPalette.setColor(QPalette::Window, Qt::white);
    promptPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    QPalette answerPalette = palette();
    answerPalette.setColor(QPalette::Text, darkGrey);

    for (qint16 k = 0; k < exam::cellCount; ++k) {
        const int row = k / exam::columnCount;
        const int left = cellPitch * (k % exam::columnCount);

        auto* prompt = new QLabel(QStringLiteral("國"), this);
        prompt->setFrameStyle(QFrame::Box | QFrame::Plain);
        prompt->setLineWidth(1);
        prompt->setAlignment(Qt::AlignCenter);
        prompt->setAutoFillBackground(true);
        prompt->setPalette(promptPalette);
        prompt->setGeometry(twipRect(left, promptTop[row], cellSize[0], cellSize[1]));
        give[k] = prompt;

        // Created empty: the design's "國" would be laid out only for the
        // board reset below to empty it before the window is first shown.
        auto* answer = new AnswerBox(k, *this);
        answer->setPalette(answerPalette);
        answer->setGeometry(twipRect(left, answerTop[row], cellSize[0], cellSize[1]));
        ans[k] = answer;
    }

    Timer.setTimerType(Qt::PreciseTimer);
    Timer.setInterval(tick);

    // Outside a dialog Qt has no default button: Enter anywhere in the window
    // clicks `start` while it is enabled. Disabled, the key goes to its cell.
    const QKeySequence enterKeys[] = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    for (std::size_t i = 0; i < enter_.size(); ++i) {
        enter_[i] = new QShortcut(enterKeys[i], this);
        enter_[i]->setContext(Qt::WindowShortcut);
        connect(enter_[i], &QShortcut::activated, start, &QPushButton::click);
    }

    // Event wiring.
    connect(start, &QPushButton::clicked, this, [this] { run([this] { board.start_Click(); }); });
    connect(&Timer, &QTimer::timeout, this, [this] { run([this] { board.Timer_Timer(); }); });

    run([this] { board.Form_Load(); });
    clock->setFocus();
}

Form1::~Form1() = default;

void Form1::fail(const QString& message)
{
    // Nothing may run behind the report: no tick, no handler.
    failed_ = true;
    Timer.stop();
    reportFatal(message);
}

void Form1::reportFatal(const QString& message)
{
    // Closing the report, by its button or its title bar, acknowledges it.
    showFatalReport(this, message);
    end(EXIT_FAILURE);
}

void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    endProgram();
}

QString Form1::answerText(qint16 k) const { return ans[k]->text(); }

void Form1::setAnswerText(qint16 k, const QString& text)
{
    // A write into a cell mid-composition (the marking at time-out) discards
    // the composition: it never counts as entered text.
    if (ans[k]->composing())
        settleComposition(*ans[k], LateCommit::Drop);
    ans[k]->replaceText(text);
}

void Form1::setAnswerLocked(qint16 k, bool locked)
{
    AnswerBox* box = ans[k];
    if (locked && box->composing())
        settleComposition(*box, LateCommit::Drop);
    // A composition settled before the lock (a click just before the time-out)
    // is answered too late to be entered.
    if (locked && lateCommit_ && lateCommit_->cell == k)
        lateCommit_->late = LateCommit::Drop;
    box->setReadOnly(locked);
    // The focused cell may have been unlocked after it took the focus (cell 0
    // at exam start): tell the input method it takes text again, or not.
    if (box == focusedCell())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void Form1::setAnswerColour(qint16 k, exam::Colour colour) { setForeground(ans[k], toColor(colour)); }

void Form1::focusAnswer(qint16 k)
{
    nextCell_ = k;
    if (!focusHeld_)
        moveFocus(*ans[k]);
}

void Form1::setPrompt(qint16 k, const QString& caption) { give[k]->setText(caption); }

void Form1::setStartCaption(const QString& caption) { start->setText(caption); }

void Form1::setStartEnabled(bool enabled)
{
    start->setEnabled(enabled);
    for (QShortcut* shortcut : enter_)
        shortcut->setEnabled(enabled);
}

void Form1::setResultText(const QString& text) { result->setText(text); }

void Form1::setResultVisible(bool visible) { result->setVisible(visible); }

void Form1::setVerdictText(const QString& text) { PASS->setText(text); }

void Form1::setVerdictVisible(bool visible) { PASS->setVisible(visible); }

void Form1::setVerdictColour(exam::Colour colour) { setForeground(PASS, toColor(colour)); }

void Form1::setClockText(const QString& text) { clock->setText(text); }

void Form1::stopTimer() { Timer.stop(); }

void Form1::startTimer() { Timer.start(); }

void Form1::beep() { QApplication::beep(); }

void Form1::yield()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (exitStatus_ || failed_)
        throw Stop{};
}

QString Form1::programDirectory() const { return QCoreApplication::applicationDirPath(); }

void Form1::endProgram() { end(failed_ ? EXIT_FAILURE : EXIT_SUCCESS); }

void Form1::end(int status)
{
    // The first status stands: closing the window behind a fatal report
    // does not make the report's failure a success.
    if (!exitStatus_)
        exitStatus_ = status;
    Timer.stop();
    // Leaves every running event loop, the report's and the main one; the
    // yield of a handler inside them throws Stop. The stack then unwinds
    // normally and main() returns, so the window and the application are
    // destroyed and nothing is left behind.
    QCoreApplication::exit(*exitStatus_);
}

} // namespace window
