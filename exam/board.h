#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

namespace exam {

// The board: 6 rows of 25 cells, cell k at row k / 25, column k % 25,
// following each other in index order.
inline constexpr qint16 cellCount = 150;
inline constexpr qint16 columnCount = 25;
inline constexpr qint16 rowCount = 6;
inline constexpr qint16 lastCell = cellCount - 1;

// Key codes the key rules look at (`KeyCode`), and the characters (`KeyAscii`)
// that Backspace and Space deliver.
namespace key {
inline constexpr qint16 backspace = 8;
inline constexpr qint16 space = 32;
inline constexpr qint16 left = 37;
inline constexpr qint16 up = 38;
inline constexpr qint16 right = 39;
inline constexpr qint16 down = 40;
} // namespace key

// The two foreground colours an answer or the verdict can have.
enum class Colour { DarkGrey, Red };

// Everything the exam logic does to the window. Form1 implements it on real
// widgets; the tests implement it on a recording fake.
class Window {
public:
    virtual ~Window() = default;

    virtual QString answerText(qint16 k) const = 0;
    virtual void setAnswerText(qint16 k, const QString& text) = 0;  // also while locked
    virtual void setAnswerLocked(qint16 k, bool locked) = 0;
    virtual void setAnswerColour(qint16 k, Colour colour) = 0;
    virtual void focusAnswer(qint16 k) = 0;

    virtual void setPrompt(qint16 k, const QString& caption) = 0;

    virtual void setStartCaption(const QString& caption) = 0;
    virtual void setStartEnabled(bool enabled) = 0;
    virtual void setResultText(const QString& text) = 0;
    virtual void setResultVisible(bool visible) = 0;
    virtual void setVerdictText(const QString& text) = 0;
    virtual void setVerdictVisible(bool visible) = 0;
    virtual void setVerdictColour(Colour colour) = 0;
    virtual void setClockText(const QString& text) = 0;

    virtual void stopTimer() = 0;
    virtual void startTimer() = 0;  // a fresh one-second period from now

    virtual void beep() = 0;         // returns at once
    virtual void yield() = 0;        // runs every pending event, then returns
    virtual QString programDirectory() const = 0;
    virtual void endProgram() = 0;
};

// The exam's state beyond what the controls show, and its event handlers.
// The handlers are defined in the file of the subsystem they belong to.
class Board {
public:
    explicit Board(Window& window) : window_(window) { target.fill(QChar(u' ')); }

    // Once, when the window is created: every answer empty and locked, every
    // prompt empty.
    void Form_Load();                                              // board.cpp
    // `start` clicked: a new exam (exam_start.cpp).
    void start_Click();
    // `Timer` elapsed: one second less, and the scoring at time-out (countdown.cpp).
    void Timer_Timer();
    // A key went down in answer `Index` / a character is about to enter it (cell_keys.cpp).
    void ans_KeyDown(qint16 Index, qint16 KeyCode, qint16 Shift);
    void ans_KeyPress(qint16 Index, char16_t KeyAscii);

    // The exam start's uniform draw from [0, 1) that picks the stretch dealt.
    // By default a generator reseeded from the time of day at every exam;
    // tests replace it to choose the stretch.
    std::function<double()> draw = timeOfDayDraw;
    static double timeOfDayDraw();   // exam_start.cpp

    qint16 remain = 0;               // seconds left in the running exam
    QString passage;                 // the undealt rest of the passage
    std::array<QChar, cellCount> target;  // the expected character of each cell

private:
    Window& window_;
};

} // namespace exam
