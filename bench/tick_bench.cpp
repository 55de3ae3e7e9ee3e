// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tick timing on the real window over one full exam with the real one-second
// tick: when each tick lands against the schedule fixed by the countdown's
// start at the exam start (start + n seconds for the tick showing 120 - n),
// how far the time-out tick is from start + 120 s, and whether each tick shows
// the seconds truly left.
//
// Two loads are put on the timer on purpose:
// - the reveal is stretched to about three seconds by keeping the event loop
//   busy for 20 ms after each prompt, so the first ticks come due, and are
//   handled, inside the reveal;
// - half a second after the clock shows "60" the event loop is blocked for
//   0.8 s, so the tick that shows "59" comes about 0.3 s late, and must still
//   show the seconds truly left. The ticks after it must be back on schedule.
//
// Run it under an X server: bench/tick_bench.sh BUILD_DIR.

#include "bench_window.h"
#include "exam_countdown.h"
#include "figures.h"
#include "words/passage_words.h"
#include "sound/sound_beeper.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtPlugin>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

// The sound plug-in linked in, as the program loads it from beside its binary.
Q_IMPORT_PLUGIN(SoundPlugin)

namespace {

using Clock = std::chrono::steady_clock;
using State = exam::Exam::State;
using namespace std::chrono_literals;

constexpr auto revealLoad = 20ms;
constexpr int stallAfterClock = 60;
constexpr auto stallDelay = 500ms;
constexpr auto stallLength = 800ms;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The exam, watched through its signals: the start of the countdown and
// every tick, with the time each happened.
struct TickLog {
    Clock::time_point restart;
    std::vector<Clock::time_point> ticks;       // the clock showing 119, 118, ..., 0
    std::vector<int> shown;                     // the seconds each of them showed
    std::vector<bool> nested;                   // whether that tick came during the reveal
    int stalledTick = -1;                       // the place in ticks of the tick after the stall
    std::vector<Clock::time_point> promptEnds;  // the end of each prompt's turn
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BenchWindow bench(numberedPassage(400).bytes + "\r\n");
    exam::Exam& exam = bench.exam();
    ExamWindow& window = bench.window();
    SoundBeeper beeper;
    beeper.follow(exam, window);
    TickLog log;
    QString failure;

    QObject::connect(&exam, &exam::Exam::secondsLeftChanged, [&](int seconds) {
        const Clock::time_point now = Clock::now();
        if (seconds == exam::examSeconds) {
            // Shown at the exam start right after the countdown started.
            log.restart = now;
            log.ticks.clear();
            log.shown.clear();
            log.nested.clear();
            return;
        }
        log.ticks.push_back(now);
        log.shown.push_back(seconds);
        log.nested.push_back(exam.state() == State::Revealing);
        if (seconds == stallAfterClock) {
            QTimer::singleShot(stallDelay, Qt::PreciseTimer, &exam, [&] {
                log.stalledTick = int(log.ticks.size());
                std::this_thread::sleep_for(stallLength);
            });
        }
    });
    // A reveal that keeps the event loop busy: for 20 ms after every prompt
    // the loop turns on inside the prompt's turn, handling whatever comes
    // (paints, ticks) as a window busy with keys and paints would. The reveal
    // itself is not re-entered: Qt does not fire a timer inside its own
    // handler.
    QObject::connect(&exam, &exam::Exam::promptRevealed, [&log] {
        const Clock::time_point until = Clock::now() + revealLoad;
        Clock::time_point now;
        do {
            QCoreApplication::processEvents();
            now = Clock::now();
        } while (now < until);
        log.promptEnds.push_back(now);
    });
    QObject::connect(&exam, &exam::Exam::stateChanged, [](State state) {
        // exit(), not quit(): quit() closes the window, which ends the program.
        if (state == State::Finished)
            QCoreApplication::exit(0);
    });
    QObject::connect(&exam, &exam::Exam::failed, [&](const exam::PassageProblem& problem) {
        failure = PassageWords::problem(problem);
        QCoreApplication::exit(1);
    });

    window.showMaximized();
    QTimer::singleShot(500ms, &window, [&bench] { bench.parts().startButton()->click(); });
    QTimer::singleShot(exam::examSeconds * 1s + 30s, qApp, [] {
        std::fprintf(stderr, "tick_bench: the exam did not end within 150 s\n");
        QCoreApplication::exit(1);
    });
    if (app.exec() != 0) {
        if (!failure.isEmpty())
            std::fprintf(stderr, "tick_bench: %s\n", qPrintable(failure));
        return 1;
    }

    const int examTicks = exam::examSeconds;
    if (int(log.ticks.size()) != examTicks || countdownOf(exam)->isActive()) {
        std::fprintf(stderr, "tick_bench: %zu ticks, countdown %s\n", log.ticks.size(),
                     countdownOf(exam)->isActive() ? "still on" : "off");
        return 1;
    }

    // Lateness of each tick against restart + n seconds, n the seconds gone
    // by that it shows. A tick shows the seconds truly left when it runs
    // within the second it shows (the restart is noted a little after the
    // countdown's start, so a tick may read a little early).
    std::vector<double> late(examTicks);
    int untrue = 0;
    for (int i = 0; i < examTicks; ++i) {
        late[i] = ms(log.ticks[i] - log.restart) - 1000.0 * (exam::examSeconds - log.shown[i]);
        if (late[i] < -1.0 || late[i] >= 1000.0) {
            std::fprintf(stderr, "tick_bench: tick %d shows %d, %.3f ms from that second\n", i + 1, log.shown[i],
                         late[i]);
            ++untrue;
        }
    }

    auto worst = [&](auto keep) {
        double result = 0;
        for (int i = 0; i < examTicks; ++i)
            if (keep(i))
                result = std::max(result, std::abs(late[i]));
        return result;
    };
    auto mean = [&](int from, int to) {
        double sum = 0;
        for (int i = from; i < to; ++i)
            sum += late[i];
        return sum / (to - from);
    };
    const int nestedTicks = int(std::count(log.nested.begin(), log.nested.end(), true));
    const int stalled = log.stalledTick;

    std::fprintf(stderr, "tick_bench: %d ticks, %d of them during the reveal\n", examTicks, nestedTicks);
    // A tick that comes due during a prompt's turn waits at least for its
    // end: how many prompt turns ended between when it was due and when it ran.
    for (int i = 0; i < examTicks; ++i) {
        if (!log.nested[i])
            continue;
        const Clock::time_point due = log.restart + (i + 1) * 1s;
        const auto turns = std::count_if(log.promptEnds.begin(), log.promptEnds.end(),
                                         [&](Clock::time_point end) { return end > due && end <= log.ticks[i]; });
        std::fprintf(stderr, "tick_bench: tick %d, during the reveal, %.3f ms late, after %td prompt turns\n", i + 1,
                     late[i], turns);
    }
    // The largest lateness and the growth below, without the ticks that came
    // during the reveal.
    std::fprintf(stderr,
                 "tick_bench: largest lateness without the ticks during the reveal and the stalled one: "
                 "%.3f ms\n",
                 worst([&](int i) { return i != stalled && !log.nested[i]; }));
    auto meanAfterReveal = [&](int from, int to) {
        double sum = 0;
        int n = 0;
        for (int i = from; i < to; ++i) {
            if (!log.nested[i]) {
                sum += late[i];
                ++n;
            }
        }
        return sum / n;
    };
    std::fprintf(stderr, "tick_bench: growth of mean lateness without the ticks during the reveal: %.3f ms\n",
                 std::abs(meanAfterReveal(100, 120) - meanAfterReveal(0, 20)));
    figure("tick: time-out, distance from restart + 120 s", std::abs(late[examTicks - 1]), "ms", "<= 5 ms");
    figure("tick: largest lateness, every tick but the stalled one", worst([&](int i) { return i != stalled; }), "ms",
           "<= 5 ms");
    figure("tick: largest lateness of the ticks nested in the reveal",
           worst([&](int i) { return bool(log.nested[i]); }), "ms", "<= 5 ms");
    if (stalled >= 0 && stalled + 1 < examTicks) {
        figure("tick: lateness of the tick after a 0.8 s stall (about 300 ms)", late[stalled], "ms", "-");
        figure("tick: the tick after that, back on schedule", std::abs(late[stalled + 1]), "ms", "<= 5 ms");
    }
    figure("tick: ticks showing other than the seconds truly left", untrue, "ticks", "<= 0 ticks");
    figure("tick: growth of mean lateness, ticks 1-20 to ticks 101-120", std::abs(mean(100, 120) - mean(0, 20)), "ms",
           "<= 1 ms");
    return 0;
}
