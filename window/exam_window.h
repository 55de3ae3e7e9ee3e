// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/board.h"
#include "window/input_router.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QShortcut;

namespace exam {
class Exam;
struct PassageProblem;
struct Score;
} // namespace exam

class Announcer;
class AnswerCell;
class Beeper;
class BoxedLabel;

// The program's one window: the top bar and the board of prompts and answer
// cells, laid out as designed, showing what its exam reports and passing on
// the user's clicks and answers; its beeper plays the countdown's beeps.
class ExamWindow : public QWidget {
    Q_OBJECT
public:
    ExamWindow(exam::Exam& exam, Beeper& beeper, QWidget* parent = nullptr);
    ~ExamWindow() override;

    QPushButton* startButton() const { return startButton_; }
    QLineEdit* resultBox() const { return resultBox_; }
    QLineEdit* verdictBox() const { return verdictBox_; }
    QLabel* timeCaption() const;
    QLineEdit* clockBox() const { return clockBox_; }
    Announcer* announcer() const { return announcer_; }
    QLabel* prompt(int cell) const { return prompts_[cell]; }
    AnswerCell* cell(int cell) const { return cells_[cell]; }
    InputRouter& input() { return input_; }

signals:
    // The program is to end with this status: 0 when the window was closed,
    // 1 once a fatal error was reported. Emitted once.
    void ended(int status);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitScreen();
    void openBoard();
    void showSecondsLeft(int seconds);
    void showPrompt(int cell, QChar character);
    void showScore(const exam::Score& score);
    void reportFailure(const exam::PassageProblem& problem);
    void end(int status);

    exam::Exam& exam_;
    Beeper& beeper_;
    std::array<QLabel*, exam::cellCount> prompts_{};
    std::array<AnswerCell*, exam::cellCount> cells_{};
    InputRouter input_;  // on cells_, filled in once the router is made
    QScrollArea* scrollArea_;
    QPushButton* startButton_;
    QLineEdit* resultBox_;
    QLineEdit* verdictBox_;
    BoxedLabel* timeCaption_;
    QLineEdit* clockBox_;
    Announcer* announcer_;  // says the speed line and the verdict at the time-out
    std::array<QShortcut*, 2> enterKeys_{};  // Return and keypad Enter click start
    bool failed_ = false;
    bool ended_ = false;
};
