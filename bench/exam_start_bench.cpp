// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The exam start on the real window: the part before the reveal (the board
// emptied and opened, the passage file read and decoded, the stretch dealt,
// up to the first prompt) for passages of three sizes, and the reveal itself,
// 150 prompts each revealed in its own turn of the event loop and painted.
// The exam is watched through its signals: the first promptRevealed ends the
// part before the reveal, the state Running ends the reveal; nothing the exam
// start does is changed. Prints FIGURE lines; run it under an X server
// (bench/run).

#include "bench_window.h"
#include "figures.h"
#include "window/input_router.h"
#include "words/passage_words.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using State = exam::Exam::State;
using namespace std::chrono_literals;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int rounds = 21;

// Runs the event loop until the exam is in `state`; false after 10 s or once
// it has failed.
bool runUntil(const exam::Exam& exam, State state)
{
    if (exam.state() == state)
        return true;
    QEventLoop loop;
    QObject::connect(&exam, &exam::Exam::stateChanged, &loop, [&](State reached) {
        if (reached == state || reached == State::Failed)
            loop.quit();
    });
    QTimer::singleShot(10s, &loop, &QEventLoop::quit);
    loop.exec();
    return exam.state() == state;
}

// Runs the event loop for `duration`, so that paints land outside the timing.
void settle(std::chrono::milliseconds duration)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < duration.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The real window on an exam of its own, whose passage the bench rewrites.
// No beeper: each exam is ended on a fast clock, which would beep 21 times.
class TimedExam {
public:
    TimedExam()
        : bench_(QByteArray(), std::chrono::seconds(1),
                 [this](exam::Exam& exam) {
                     // Before the window, so this runs before the window shows the
                     // first prompt.
                     QObject::connect(&exam, &exam::Exam::promptRevealed, [this] {
                         if (!firstPrompt_)
                             firstPrompt_ = Clock::now();
                     });
                     QObject::connect(&exam, &exam::Exam::failed, [this](const exam::PassageProblem& problem) {
                         failure_ = PassageWords::problem(problem);
                     });
                 }),
          exam_(bench_.exam()), input_(bench_.parts().input())
    {
    }

    ExamWindow& window() { return bench_.window(); }

    void setPassage(const QByteArray& bytes) { bench_.directory().write(bytes); }

    struct Times {
        double beforeReveal;
        double reveal;
        double start;  // of beforeReveal, the call to start() itself
    };

    // One exam start, as a click on start runs it, split at the reveal; then
    // the exam is ended outside the timing.
    Times startExam()
    {
        firstPrompt_.reset();
        const Clock::time_point begin = Clock::now();
        exam_.start();
        const Clock::time_point started = Clock::now();
        if (!runUntil(exam_, State::Running) || !firstPrompt_)
            qFatal("the exam did not start: %s", qPrintable(failure_));
        const Clock::time_point running = Clock::now();
        finishExam();
        return {ms(*firstPrompt_ - begin), ms(running - *firstPrompt_), ms(started - begin)};
    }

private:
    // Only a finished exam starts again. Every answer right, so nothing is
    // marked or turned red; then the board is left as the reveal leaves it,
    // empty and open, so that every start empties the same board.
    void finishExam()
    {
        for (int k = 0; k < exam::cellCount; ++k)
            input_.writeText(k, QString(exam_.expected()[k]));
        exam_.setTickInterval(1ms);
        if (!runUntil(exam_, State::Finished))
            qFatal("the exam did not finish");
        exam_.setTickInterval(1s);
        for (int k = 0; k < exam::cellCount; ++k) {
            input_.setLocked(k, false);
            input_.writeText(k, QString());
        }
        settle(30ms);
    }

    std::optional<Clock::time_point> firstPrompt_;
    QString failure_;
    BenchWindow bench_;
    exam::Exam& exam_;
    InputRouter& input_;
};

// Shows the window maximized and returns once the window manager has
// maximized it and its first paint is done.
void showExposed(QWidget& window)
{
    window.showMaximized();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed() && window.isMaximized())) {
        if (waited.elapsed() > 10000)
            qFatal("the window was not shown maximized within 10 s");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    settle(200ms);
}

// The median time before the reveal over `rounds` exam starts on `passage`,
// and the reveals' times into `reveals`. Also tells how much of it the call
// to start() takes: the rest is the turn of the event loop before the first
// prompt, with the paints the start asked for.
double beforeReveal(TimedExam& timed, const char* name, const QByteArray& passage, std::vector<double>& reveals)
{
    timed.setPassage(passage);
    timed.startExam();  // the file is in the page cache for every round
    std::vector<double> times, starts;
    for (int r = 0; r < rounds; ++r) {
        const TimedExam::Times t = timed.startExam();
        times.push_back(t.beforeReveal);
        starts.push_back(t.start);
        reveals.push_back(t.reveal);
    }
    std::fprintf(stderr, "exam_start_bench: %s: %.2f ms before the reveal, %.2f ms of it in start()\n", name,
                 median(times), median(starts));
    return median(times);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    const QByteArray shortLine = numberedPassage(1000).bytes + "\r\n";
    const QByteArray longLine = numberedPassage(1'000'000).bytes + "\r\n";
    // 100 MB: the short first line, then lines the exam never reads.
    QByteArray huge = shortLine;
    while (huge.size() < 100 * 1024 * 1024)
        huge += shortLine;

    TimedExam timed;
    showExposed(timed.window());

    std::vector<double> reveals;
    const double shortStart = beforeReveal(timed, "1,000-character first line", shortLine, reveals);
    const double longStart = beforeReveal(timed, "1,000,000-character first line", longLine, reveals);
    const double hugeStart = beforeReveal(timed, "100 MB file", huge, reveals);
    const double reveal = median(reveals);
    timed.window().hide();

    figure("exam start before the reveal: 1,000-character first line", shortStart, "ms", "-");
    figure("exam start before the reveal: 1,000,000-character first line", longStart, "ms", "<= 20 ms", shortStart);
    figure("exam start before the reveal: 100 MB file, 1,000-character first line", hugeStart, "ms", "<= 1.1x",
           shortStart);
    figure("reveal: 150 prompts, each yielded and painted", reveal, "ms", "<= 16 ms");
    return 0;
}
