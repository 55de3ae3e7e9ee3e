// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The progress window's first paint over a practice history of 10,000 runs
// against one of 10: the history written as the recorder writes it, then
// read with its boards, the window made and shown, until its first paint,
// as --progress and 進度 open it. The median of 5 openings of each.

#include "figures.h"
#include "progress/progress_window.h"
#include "records/exam_record.h"
#include "records/results_source.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// `runs` completed runs over a year, on two passages, each missing a few
// characters, as the results file holds them.
bool writeHistory(const QString& path, int runs)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QByteArray("\xEF\xBB\xBF") + records::csvHeader());
    const QString dealt =
        QStringLiteral("天地玄黃宇宙洪荒日月盈昃辰宿列張寒來暑往秋收冬藏閏餘成歲律呂調陽雲騰致雨露結為霜");
    const QDateTime first(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < runs; ++i) {
        records::ExamRecord run;
        run.started = first.addSecs(qint64(i) * 3000);
        run.ended = run.started.addSecs(120);
        run.passagePath = i % 2 ? QStringLiteral("/home/me/一.txt") : QStringLiteral("/home/me/二.txt");
        run.offset = i % 300;
        for (int k = 0; k < 150; ++k) {
            run.expected += dealt[(k + i) % dealt.size()];
            run.answers.append(k % 7 == i % 7 ? QString() : QString(run.expected[k]));
        }
        run.hits = 128;
        run.speed = 10 + i % 40;
        run.passed = true;
        run.elapsed = std::chrono::milliseconds(120'000);
        run.seat = QStringLiteral("home");
        run.version = QStringLiteral("1");
        run.examId = QUuid::createUuid();
        file.write(records::csvRow(run));
    }
    return file.flush();
}

class FirstPaint : public QObject {
public:
    Clock::time_point at;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && at == Clock::time_point()) {
            at = Clock::now();
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return false;
    }
};

// One opening: exec-free of any earlier window, from the read to the paint.
double open(const QString& path)
{
    const Clock::time_point start = Clock::now();
    records::RecordProblem problem;
    std::optional<records::ResultsRead> read = records::readResults(path, problem);
    if (!read) {
        std::fprintf(stderr, "progress_bench: cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    ProgressWindow window(std::move(read->records), path, {});
    FirstPaint paint;
    qApp->installEventFilter(&paint);
    window.showMaximized();
    QCoreApplication::exec();
    qApp->removeEventFilter(&paint);
    return std::chrono::duration<double, std::milli>(paint.at - start).count();
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    const QString small = dir.filePath(QStringLiteral("10.csv"));
    const QString large = dir.filePath(QStringLiteral("10000.csv"));
    if (!writeHistory(small, 10) || !writeHistory(large, 10'000))
        return 1;
    open(small);  // fonts and styles loaded once, for both
    std::vector<double> smallTimes;
    std::vector<double> largeTimes;
    for (int i = 0; i < 5; ++i) {
        smallTimes.push_back(open(small));
        largeTimes.push_back(open(large));
    }
    figure("progress: 10 runs, read to first paint", median(smallTimes), "ms", "-");
    figure("progress: 10,000 runs, read to first paint", median(largeTimes), "ms", "<= 1000 ms", median(smallTimes));
    return 0;
}
