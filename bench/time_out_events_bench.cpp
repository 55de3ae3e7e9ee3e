// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The time-out and the exam start on the real window, as a screen reader on
// the accessibility bus hears them: time_out_events.sh runs this with a
// listener registered for every event (tests/e2e/atspi_events.py) and counts
// what arrives after each of the moments printed here.
//
// Three exams on a 100 ms tick, each typed as the end-to-end run types one:
// 20 right cells, 10 wrong, a lone space, then a composition left open at
// the time-out; the other 118 cells are blank. After each time-out the
// window rests 3 s before the next start, so the bursts stay apart and the
// announcement, 1.5 s after the time-out, falls inside the rest.
// Prints on standard output, once done, "announcer PATH" (its object path
// on the accessibility bus), then one line per moment: "start
// SECONDS" (start clicked), "reveal SECONDS" (the first prompt shown, a turn
// of the event loop after the start's), "time-out SECONDS" (the countdown's
// timer event for the last tick, before it is handled) and "rest SECONDS"
// (the end of the rest), in time.monotonic()'s seconds.

#include "bench_window.h"
#include "exam_countdown.h"
#include "window/announcer.h"
#include "words/passage_words.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int exams = 3;
// Long enough for the speed line and the verdict to be announced.
constexpr auto rest = 3s;
constexpr int rightCells = 20;
constexpr int wrongCells = 10;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Moment {
    const char* what;
    double at;
};

// Notes when the countdown's last tick arrives, before the timer handles it.
class LastTickWatch : public QObject {
public:
    LastTickWatch(const exam::Exam& exam, std::vector<Moment>& moments) : exam_(exam), moments_(moments) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && exam_.secondsLeft() == 1)
            moments_.push_back({"time-out", now()});
        return false;
    }

private:
    const exam::Exam& exam_;
    std::vector<Moment>& moments_;
};

void commit(const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
}

// The answers, as an input method enters them, into the focused cell on.
void type(const exam::Exam& exam)
{
    for (int k = 0; k < rightCells + wrongCells; ++k)
        commit(k < rightCells ? QString(exam.expected()[k]) : QStringLiteral("錯"));
    commit(QStringLiteral(" "));
    QInputMethodEvent preedit(QStringLiteral("ㄓㄨㄥ"), {});
    QApplication::sendEvent(QApplication::focusWidget(), &preedit);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BenchWindow bench(numberedPassage(400).bytes + "\r\n", 100ms);
    exam::Exam& exam = bench.exam();
    std::vector<Moment> moments;
    LastTickWatch watch(exam, moments);
    countdownOf(exam)->installEventFilter(&watch);

    int finished = 0;
    auto startNext = [&] {
        moments.push_back({"start", now()});
        bench.parts().startButton()->click();
    };
    QObject::connect(&exam, &exam::Exam::stateChanged, [&](exam::Exam::State state) {
        if (state == exam::Exam::State::Running)
            type(exam);
    });
    QObject::connect(&exam, &exam::Exam::promptRevealed, [&](int cell) {
        if (cell == 0)
            moments.push_back({"reveal", now()});
    });
    QObject::connect(&exam, &exam::Exam::finished, [&] {
        QTimer::singleShot(rest, [&] {
            moments.push_back({"rest", now()});
            if (++finished < exams)
                startNext();
            else
                QCoreApplication::exit(0);
        });
    });
    QObject::connect(&exam, &exam::Exam::failed, [](const exam::PassageProblem& problem) {
        std::fprintf(stderr, "time_out_events_bench: %s\n", qPrintable(PassageWords::problem(problem)));
        QCoreApplication::exit(1);
    });

    bench.window().showMaximized();
    // Time for the listener to learn of the window before the first start.
    QTimer::singleShot(1500ms, startNext);
    if (app.exec() != 0)
        return 1;
    // The path the accessibility bus knows the announcer by, as Qt makes it.
    const QAccessible::Id announcer =
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(bench.parts().announcer()));
    std::printf("announcer /org/a11y/atspi/accessible/%u\n", announcer);
    for (const Moment& moment : moments)
        std::printf("%s %.6f\n", moment.what, moment.at);
    return 0;
}
