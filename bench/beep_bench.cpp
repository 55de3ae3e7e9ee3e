// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Sound never delays the countdown: for every beep of two exams on the real
// window with the real beeper, the time from the tick's timer event to the
// beeper's call returning. The ticks are shortened to 50 ms; what is timed is
// the tick's own work (the clock shown, the beep asked for), not the wait for
// it. bench/run starts a private sound server for it, so the beeps go through
// libcanberra as on a desktop. Prints FIGURE lines; run it under an X server.

#include "bench_window.h"
#include "exam_countdown.h"
#include "figures.h"
#include "words/passage_words.h"
#include "sound/sound_beeper.h"

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QtPlugin>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

// The sound plug-in linked in, as the program loads it from beside its binary.
Q_IMPORT_PLUGIN(SoundPlugin)

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Times the real beeper's call from the start of the tick that asked for it.
class TimedBeeper : public Beeper {
public:
    explicit TimedBeeper(Beeper& beeper) : beeper_(beeper) {}

    std::optional<Clock::time_point> tickStarted;
    std::vector<double> milliseconds;

    void prepare() override { beeper_.prepare(); }

    void beep(int count) override
    {
        beeper_.beep(count);
        const Clock::time_point returned = Clock::now();
        if (tickStarted)
            milliseconds.push_back(std::chrono::duration<double, std::milli>(returned - *tickStarted).count());
    }

private:
    Beeper& beeper_;
};

// Notes when the countdown's timer event arrives, before the timer handles it.
class TickWatch : public QObject {
public:
    explicit TickWatch(TimedBeeper& beeper) : beeper_(beeper) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            beeper_.tickStarted = Clock::now();
        return false;
    }

private:
    TimedBeeper& beeper_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BenchWindow bench(numberedPassage(400).bytes + "\r\n", 50ms);
    exam::Exam& exam = bench.exam();
    SoundBeeper sound;
    TimedBeeper beeper(sound);
    beeper.follow(exam, bench.window());
    TickWatch watch(beeper);
    // The countdown is the exam's own; it is only watched here.
    countdownOf(exam)->installEventFilter(&watch);
    bench.window().showMaximized();

    QEventLoop loop;
    QObject::connect(&exam, &exam::Exam::finished, &loop, &QEventLoop::quit);
    QObject::connect(&exam, &exam::Exam::failed, [](const exam::PassageProblem& problem) {
        std::fprintf(stderr, "beep_bench: %s\n", qPrintable(PassageWords::problem(problem)));
        std::exit(1);
    });
    for (int round = 0; round < 2; ++round) {
        QTimer::singleShot(300ms, bench.parts().startButton(), &QPushButton::click);
        loop.exec();
    }
    QTimer::singleShot(300ms, &loop, &QEventLoop::quit);  // the last sounds queued
    loop.exec();

    const std::vector<double>& times = beeper.milliseconds;
    if (times.size() != 22) {
        std::fprintf(stderr, "beep_bench: %zu beeper calls, expected 22\n", times.size());
        return 1;
    }
    if (sound.ringsBell())
        std::fprintf(stderr, "beep_bench: no sound server: these are the display's bell's figures\n");
    figure("beep: tick's timer event to the beeper's call returned, median of 22", median(times), "ms", "<= 1 ms");
    figure("beep: the same, largest of the 22", *std::max_element(times.begin(), times.end()), "ms", "<= 1 ms");
    return 0;
}
