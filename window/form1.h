#pragma once

#include "exam/board.h"
#include "exam/error.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QKeyEvent;
class QInputMethodEvent;

namespace window {

class AnswerBox;

// The program's one window. It lays out the controls as designed, implements
// the window operations the exam logic uses, and wires events to its handlers.
class Form1 : public QWidget, public exam::Window {
    Q_OBJECT
public:
    // `tick` is the countdown's period; only tests pass anything but a second.
    explicit Form1(std::chrono::milliseconds tick = std::chrono::seconds(1));
    ~Form1() override;

    // The controls, named as designed.
    QPushButton* start;
    QLineEdit* result;
    QLineEdit* PASS;
    QLineEdit* Text1;
    QLineEdit* clock;
    std::array<QLabel*, exam::cellCount> give;
    std::array<AnswerBox*, exam::cellCount> ans;
    QTimer Timer;

    exam::Board board;

    // exam::Window
    QString answerText(qint16 k) const override;
    void setAnswerText(qint16 k, const QString& text) override;
    void setAnswerLocked(qint16 k, bool locked) override;
    void setAnswerColour(qint16 k, exam::Colour colour) override;
    void focusAnswer(qint16 k) override;
    void setPrompt(qint16 k, const QString& caption) override;
    void setStartCaption(const QString& caption) override;
    void setStartEnabled(bool enabled) override;
    void setResultText(const QString& text) override;
    void setResultVisible(bool visible) override;
    void setVerdictText(const QString& text) override;
    void setVerdictVisible(bool visible) override;
    void setVerdictColour(exam::Colour colour) override;
    void setClockText(const QString& text) override;
    void stopTimer() override;
    void startTimer() override;
    void beep() override;
    void yield() override;
    QString programDirectory() const override;
    // Ends the program at once, from any state: every event loop, nested ones
    // too, stops, no handler runs again, and a handler inside a yield goes no
    // further. main() then returns exitStatus(): 0, or 1 once a fatal error
    // was reported.
    void endProgram() override;

    // The status the program ends with, once it is ending.
    std::optional<int> exitStatus() const { return exitStatus_; }

    // Called by the answer cells (cell_input.cpp).
    void cellKeyPress(AnswerBox& cell, QKeyEvent* event);
    void cellInputMethod(AnswerBox& cell, QInputMethodEvent* event);
    void cellClicked(AnswerBox& cell);
    // What becomes of the input method's late answer to a settled composition.
    enum class LateCommit { Insert, Drop };
    void settleComposition(AnswerBox& cell, LateCommit late = LateCommit::Insert);

protected:
    void closeEvent(QCloseEvent* event) override;

    // Shows the fatal error report and, once it is closed, ends the program
    // with status 1. Tests override it to see the message instead.
    virtual void reportFatal(const QString& message);

    // Runs one handler at the event-loop boundary: any error it throws goes to
    // the fatal report, never into Qt. After a fatal error, or once the
    // program is ending, no handler runs.
    template <typename Handler>
    void run(Handler&& handler);

private:
    // Thrown by yield() into the handler that yielded when the program is
    // ending or has failed meanwhile; run() stops the handler with it.
    struct Stop {};

    void fail(const QString& message);
    void end(int status);
    AnswerBox* focusedCell() const;
    void moveFocus(AnswerBox& to);
    // Enters committed text through the character hook, a character at a
    // time: the first into `first`, each further one into the cell the hook
    // sent the focus to. With the focus held, the hook's focus moves are only
    // noted, not made.
    enum class Focus { Follows, Held };
    void enterCommitted(AnswerBox& first, const QString& text, Focus focus);

    struct Route {
        qint16 cell;
        LateCommit late;
    };
    std::optional<Route> lateCommit_;  // where a settled composition's commit goes
    bool focusHeld_ = false;           // focusAnswer notes the cell, moves nothing
    qint16 nextCell_ = 0;              // the last cell the key rules sent the focus to

    std::array<QShortcut*, 2> enter_;  // Return and keypad Enter click `start`
    bool failed_ = false;
    std::optional<int> exitStatus_;
};

template <typename Handler>
void Form1::run(Handler&& handler)
{
    if (failed_ || exitStatus_)
        return;
    try {
        handler();
    } catch (const Stop&) {
        // Ended or failed inside the handler's yield: it stops there.
    } catch (const exam::Error& error) {
        fail(error.message());
    } catch (const std::exception& error) {
        fail(QStringLiteral("內部錯誤：%1").arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        fail(QStringLiteral("不明的內部錯誤。"));
    }
}

} // namespace window
