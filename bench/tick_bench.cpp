// Tick timing on the real window over one full exam with the real one-second
// tick: when each tick lands against the schedule fixed by the timer restart
// of the exam start (restart + n seconds), and how far the time-out tick is
// from restart + 120 s.
//
// Two loads are put on the timer on purpose:
// - the reveal is stretched to about three seconds by yielding repeatedly
//   for 20 ms after each prompt, so the first ticks run nested inside a
//   busy loop of processEvents calls;
// - half a second after the clock shows "60" the event loop is blocked for
//   0.8 s, so the tick that shows "59" comes about 0.3 s late. The ticks after
//   it must be back on schedule.
//
// Run it under an X server: bench/tick_bench.sh BUILD_DIR.

#include "passage_fixture.h"
#include "recording_form1.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int examTicks = 120;
constexpr auto revealYield = 20ms;
constexpr int stallAfterClock = 60;
constexpr auto stallDelay = 500ms;
constexpr auto stallLength = 800ms;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The window, watched from inside: the restart of the timer and every change
// of the clock, with the time each happened.
class TimedForm : public RecordingForm1 {
public:
    Clock::time_point restart;
    std::vector<Clock::time_point> ticks;  // the clock showing 119, 118, ..., 0
    std::vector<bool> nested;              // whether that tick ran inside the reveal
    bool revealing = false;
    int stalledTick = -1;                  // index into ticks of the tick after the stall

    void startTimer() override
    {
        Form1::startTimer();
        restart = Clock::now();
        ticks.clear();
        nested.clear();
    }

    void setClockText(const QString& text) override
    {
        const Clock::time_point now = Clock::now();
        Form1::setClockText(text);
        if (text == u"120")
            return;
        ticks.push_back(now);
        nested.push_back(revealing);
        if (text == QString::number(stallAfterClock)) {
            QTimer::singleShot(stallDelay, Qt::PreciseTimer, this, [this] {
                stalledTick = int(ticks.size());
                std::this_thread::sleep_for(stallLength);
            });
        }
        if (text == u"0")
            // exit(), not quit(): quit() closes the window, which ends the program.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }

    // A reveal that keeps the event loop busy: nested processEvents calls,
    // back to back, for a while after every prompt.
    void yield() override
    {
        const Clock::time_point until = Clock::now() + revealYield;
        do
            Form1::yield();
        while (Clock::now() < until);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ProgramDirectory directory;
    directory.write(numberedPassage(400).bytes + "\r\n");

    TimedForm form;
    form.directory = directory.path();
    form.showMaximized();
    QTimer::singleShot(500ms, &form, [&form] {
        form.revealing = true;
        form.start->click();
        form.revealing = false;
    });
    QTimer::singleShot(examTicks * 1s + 30s, qApp, [] {
        std::fprintf(stderr, "tick_bench: the exam did not end within 150 s\n");
        QCoreApplication::exit(1);
    });
    if (app.exec() != 0)
        return 1;
    if (!form.reports.isEmpty()) {
        std::fprintf(stderr, "tick_bench: %s\n", qPrintable(form.reports.join(u'\n')));
        return 1;
    }

    if (int(form.ticks.size()) != examTicks || form.Timer.isActive()) {
        std::fprintf(stderr, "tick_bench: %zu ticks, timer %s\n", form.ticks.size(),
                     form.Timer.isActive() ? "still on" : "off");
        return 1;
    }

    // Lateness of tick n (1-based) against restart + n seconds.
    std::vector<double> late(examTicks);
    for (int i = 0; i < examTicks; ++i)
        late[i] = ms(form.ticks[i] - form.restart) - 1000.0 * (i + 1);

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
    const int nestedTicks = int(std::count(form.nested.begin(), form.nested.end(), true));
    const int stalled = form.stalledTick;

    // FIGURE lines, as the other benchmarks print them (bench/run makes the table).
    auto figure = [](const char* name, double value, const char* goal, double baseline = NAN) {
        if (std::isnan(baseline))
            std::printf("FIGURE\t%s\t%.3f\tms\t%s\t-\n", name, value, goal);
        else
            std::printf("FIGURE\t%s\t%.3f\tms\t%s\t%.3f\n", name, value, goal, baseline);
    };
    std::fprintf(stderr, "tick_bench: %d ticks, %d of them nested in the reveal\n", examTicks, nestedTicks);
    figure("tick: time-out, distance from restart + 120 s", std::abs(late[examTicks - 1]), "<= 5 ms");
    figure("tick: largest lateness, every tick but the stalled one", worst([&](int i) { return i != stalled; }),
           "<= 5 ms");
    figure("tick: largest lateness of the ticks nested in the reveal",
           worst([&](int i) { return bool(form.nested[i]); }), "<= 5 ms");
    if (stalled >= 0 && stalled + 1 < examTicks) {
        figure("tick: lateness of the tick after a 0.8 s stall (about 300 ms)", late[stalled], "-");
        figure("tick: the tick after that, back on schedule", std::abs(late[stalled + 1]), "<= 5 ms");
    }
    figure("tick: growth of mean lateness, ticks 1-20 to ticks 101-120",
           std::abs(mean(100, 120) - mean(0, 20)), "<= 1 ms");
    return 0;
}
