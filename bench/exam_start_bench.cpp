// The exam start on the real window: the part before the reveal (the board
// emptied and unlocked, the passage file read and decoded, the stretch dealt)
// for passages of three sizes, and the reveal itself, 150 prompts each with
// its yield and paint. The window is watched from inside: the first prompt set
// ends the part before the reveal, the return of start_Click ends the reveal;
// nothing the exam start does is changed. Prints FIGURE lines; run it under an
// X server (bench/run).

#include "passage_fixture.h"
#include "recording_form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class TimedForm : public RecordingForm1 {
public:
    std::optional<Clock::time_point> firstPrompt;

    void setPrompt(qint16 k, const QString& caption) override
    {
        if (!firstPrompt)
            firstPrompt = Clock::now();
        RecordingForm1::setPrompt(k, caption);
    }

    void endProgram() override {}

    struct Times {
        double beforeReveal;
        double reveal;
    };

    // One exam start, as a click on `start` runs it, split at the reveal.
    Times startExam()
    {
        firstPrompt.reset();
        const Clock::time_point begin = Clock::now();
        board.start_Click();
        const Clock::time_point end = Clock::now();
        if (!firstPrompt || !reports.isEmpty())
            qFatal("the exam did not start: %s", qPrintable(reports.join(u'\n')));
        return {ms(*firstPrompt - begin), ms(end - *firstPrompt)};
    }
};

void figure(const char* name, double value, const char* unit, const char* goal, double baseline)
{
    std::printf("FIGURE\t%s\t%.2f\t%s\t%s\t%.2f\n", name, value, unit, goal, baseline);
}

void figure(const char* name, double value, const char* unit, const char* goal)
{
    std::printf("FIGURE\t%s\t%.2f\t%s\t%s\t-\n", name, value, unit, goal);
}

constexpr int rounds = 21;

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
    const qint64 shown = waited.elapsed();
    while (waited.elapsed() < shown + 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The median time before the reveal over `rounds` exam starts, and the
// reveals' times into `reveals`.
double beforeReveal(TimedForm& form, const QString& directory, std::vector<double>* reveals = nullptr)
{
    form.directory = directory;
    form.startExam();  // the file is in the page cache for every round
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        const TimedForm::Times t = form.startExam();
        times.push_back(t.beforeReveal);
        if (reveals)
            reveals->push_back(t.reveal);
    }
    return median(times);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    const Passage short_ = numberedPassage(1000);
    const Passage long_ = numberedPassage(1'000'000);
    ProgramDirectory shortFile, longFile, hugeFile;
    shortFile.write(short_.bytes + "\r\n");
    longFile.write(long_.bytes + "\r\n");
    // 100 MB: the short first line, then lines the exam never reads.
    {
        QByteArray rest;
        const QByteArray line = numberedPassage(1000).bytes + "\r\n";
        while (rest.size() < 100 * 1024 * 1024 - short_.bytes.size())
            rest += line;
        hugeFile.write(short_.bytes + "\r\n" + rest);
    }

    TimedForm form;
    showExposed(form);

    std::vector<double> reveals;
    const double shortStart = beforeReveal(form, shortFile.path(), &reveals);
    const double longStart = beforeReveal(form, longFile.path(), &reveals);
    const double hugeStart = beforeReveal(form, hugeFile.path(), &reveals);
    const double reveal = median(reveals);
    form.Timer.stop();
    form.hide();

    figure("exam start before the reveal: 1,000-character first line", shortStart, "ms", "-");
    figure("exam start before the reveal: 1,000,000-character first line", longStart, "ms", "<= 20 ms",
           shortStart);
    figure("exam start before the reveal: 100 MB file, 1,000-character first line", hugeStart, "ms", "<= 1.1x",
           shortStart);
    figure("reveal: 150 prompts, each yielded and painted", reveal, "ms", "<= 16 ms");
    return 0;
}
