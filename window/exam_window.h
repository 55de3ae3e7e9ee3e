// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/board.h"
#include "exam/entry_pace.h"
#include "exam/scoring.h"
#include "records/exam_record.h"
#include "records/record_origin.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPaintDevice;
class QPushButton;
class QRectF;
class QScrollArea;
class QShortcut;

namespace exam {
class Exam;
struct PassageProblem;
}  // namespace exam

namespace records {
class ExamRecorder;
}  // namespace records

class Announcer;
class AnswerCell;
class ReviewView;
class InputRouter;
class KeyWitness;
class PromptRow;
class SlipPrinter;

// The program's one window: the top bar and the board of prompts and answer
// cells, laid out as designed, showing what its exam reports and passing on
// the user's clicks and answers. Its controls carry object names ("start",
// "result", "verdict", "timeCaption", "clock", "announcer", "prompts R" for
// row R of the prompts, "cell K", "print", and "input" for the input router)
// by which tests and benchmarks find them. After a time-out, 列印成績 prints
// the exam's result slip through the print dialog ("printDialog"), from the
// print-dialog plug-in, loaded then.
class ExamWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExamWindow(exam::Exam& exam, QWidget* parent = nullptr);
    ~ExamWindow() override;

    // Before the first exam, over the shown window, opens the input check
    // (InputCheckDialog, object name "inputCheck"): 開始 waits until the
    // candidate has typed 中文 through the input method. Cancelled, it ends
    // the program, as the window closed would.
    void openInputCheck();
    // Who sits the exams at this window and where, for the records of its
    // slips: as the results' records say it. Unset, all three are empty.
    void setOrigin(const records::RecordOrigin& origin);
    // The centre's name, which heads the printed slip; empty: none.
    void setCentre(const QString& centre) { centre_ = centre; }
    // The recorder of this window's exams: the slip of an exam is then the
    // record it made for the results, row for row. Without one, the window
    // makes the record itself at the time-out, as a recorder would.
    void setRecorder(const records::ExamRecorder& recorder);
    // Makes the window a practice's, before it is shown: the top bar says 練習
    // ("practice") and, with `showsSpeed`, the speed so far while an exam
    // runs ("speedSoFar"); beside the board, the review of each run scored
    // ("review", a ReviewView) lists what it missed, filled in after the
    // scored board is painted; below it, 練習錯字 ("weakest") and 進度
    // ("progress") ask for a run of the weakest stretches and for the
    // progress window, while no exam runs. The board itself is the exam's.
    void setPractice(bool showsSpeed);
    // A seat in a sitting, before its start: the sitting's name and
    // 「等待監考人員開始」 stand over the board ("waiting", with an accessible
    // name and description), and 開始 and Enter do nothing: the sitting's
    // start starts the exam, dealt by its server. After each time-out there
    // is no 重新開始 (hidden, Enter does nothing) unless grantResit() allows
    // one more, which 重新開始 then asks for (sittingStartWanted()).
    void waitForSitting(const QString& sittingName);
    // What the waiting line says after the sitting's name: the seconds until
    // the sitting starts, or (a null string) 「等待監考人員開始」, or other
    // words (the server not dealing).
    void showSittingStartIn(int seconds);
    void showSittingWait(const QString& words);
    // One more attempt in a sitting: 重新開始 shown and enabled, now or at
    // the running exam's time-out.
    void grantResit();
    // A re-sit granted to another seat's candidate after all: 重新開始 goes.
    void withdrawResit();
    // The record of the exam scored last, which 列印成績 prints; nothing
    // before the first time-out and while an exam runs. Made once, at the
    // time-out.
    const std::optional<records::ExamRecord>& record() const { return record_; }

signals:
    // The program is to end with this status: 0 when the window was closed,
    // 1 once a fatal error was reported. Emitted once.
    void ended(int status);
    // A practice window's 練習錯字 and 進度 were clicked.
    void weakestPracticeAsked();
    void progressAsked();
    // In a sitting, 重新開始 (or Enter) after a re-sit was granted: the exam
    // is to be dealt by the sitting's server.
    void sittingStartWanted();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's parts; the top bar and the board are made in the
    // focus order.
    void createTopBar(QWidget* page);
    void createBoard(QWidget* page);
    void createPrintButton(QWidget* page);
    void createShortcuts();
    void createWaitingLine(QWidget* page);
    void showWaitingLine();
    void connectExam();
    void keepFocusedCellInView();

    void fitScreen();
    void openBoard();
    void showSecondsLeft(int seconds);
    void showPrompt(int cell, QChar character);
    void showScore(const exam::Score& score);
    void showSpeedSoFar();
    void showReview();
    void reportFailure(const exam::PassageProblem& problem);
    void openPrintDialog();
    void printSlip(QPaintDevice& device, const QRectF& page, const QString& pdfFile);
    void end(int status);

    exam::Exam& exam_;
    std::array<PromptRow*, exam::rowCount> prompts_{};
    std::array<AnswerCell*, exam::cellCount> cells_{};
    InputRouter* input_;  // on cells_, filled in once the router is made
    KeyWitness* keys_;    // judges the router's commits by the keys pressed
    exam::EntryPace pace_;
    QScrollArea* scrollArea_;
    QPushButton* startButton_;
    QPushButton* printButton_;  // shown once an exam is scored, until the next starts
    QLineEdit* resultBox_;
    QLineEdit* verdictBox_;
    QLineEdit* clockBox_;
    Announcer* announcer_;                   // says the speed line and the verdict at the time-out
    std::array<QShortcut*, 2> enterKeys_{};  // Return and keypad Enter click start
    records::RecordOrigin origin_;
    QString centre_;
    // In a sitting: its name, the line over the board until its start, and
    // the attempts still allowed after the running one (a re-sit granted).
    QString sittingName_;
    QLabel* waitingLine_ = nullptr;
    QString waitWords_;  // after the name; empty: the seconds, or 「等待監考人員開始」
    int startIn_ = -1;
    bool inSitting_ = false;
    int attemptsLeft_ = 0;
    bool recorded_ = false;                      // a recorder makes the records (setRecorder)
    std::optional<records::ExamRecord> record_;  // of the exam scored last, until the next starts
    std::unique_ptr<SlipPrinter> printer_;       // made at the first print, by the print-dialog plug-in
    bool failed_ = false;
    bool ended_ = false;
    // A practice's (setPractice), else none.
    QLineEdit* speedBox_ = nullptr;
    ReviewView* review_ = nullptr;
    bool reviewDue_ = false;  // the review fills in once the scored board is painted
    QPushButton* weakestButton_ = nullptr;
    QPushButton* progressButton_ = nullptr;
};
