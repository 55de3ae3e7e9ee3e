// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The review of a practice run on the real window: from the time-out (the
// countdown's last tick) to the scored board's paint, and from that paint to
// the review's first paint with the missed characters in it. Twenty runs on
// a 10 ms tick, each with 20 right cells, 10 wrong and the rest blank (130
// missed characters to list), the medians printed as figures.

#include "bench_window.h"
#include "exam_countdown.h"
#include "figures.h"
#include "review/review_model.h"
#include "review/review_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int runs = 20;

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// The time-out's tick, the board's first paint after it, and the review's
// first paint with rows in it.
class Watch : public QObject {
public:
    Watch(const exam::Exam& exam, const ReviewView& review) : exam_(exam), review_(review) {}

    Clock::time_point lastTick;
    Clock::time_point boardPainted;
    Clock::time_point reviewPainted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched == countdownOf(exam_) && exam_.secondsLeft() == 1) {
            lastTick = Clock::now();
            boardPainted = reviewPainted = {};
        } else if (event->type() == QEvent::Paint && exam_.state() == exam::Exam::State::Finished) {
            auto* widget = qobject_cast<QWidget*>(watched);
            const bool inReview = widget && review_.isAncestorOf(widget);
            if (!inReview && boardPainted == Clock::time_point())
                boardPainted = Clock::now();
            else if (inReview && review_.model().rowCount() > 0 && reviewPainted == Clock::time_point())
                reviewPainted = Clock::now();
        }
        return false;
    }

private:
    const exam::Exam& exam_;
    const ReviewView& review_;
};

void commit(const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    BenchWindow bench(numberedPassage(400).bytes + "\r\n", 10ms);
    exam::Exam& exam = bench.exam();
    bench.window().setPractice(true);
    exam.setDraw([] { return 0.0; });
    auto* review = bench.window().findChild<ReviewView*>(QStringLiteral("review"));
    Watch watch(exam, *review);
    app.installEventFilter(&watch);

    std::vector<double> board;
    std::vector<double> shown;
    QObject::connect(&exam, &exam::Exam::stateChanged, [&](exam::Exam::State state) {
        if (state != exam::Exam::State::Running)
            return;
        for (int k = 0; k < 30; ++k)
            commit(k < 20 ? QString(exam.expected()[k]) : QStringLiteral("錯"));
    });
    QObject::connect(&exam, &exam::Exam::finished, [&] {
        // Once both have painted, the next run.
        auto* wait = new QTimer(&app);
        QObject::connect(wait, &QTimer::timeout, [&, wait] {
            if (watch.reviewPainted == Clock::time_point())
                return;
            wait->deleteLater();
            board.push_back(milliseconds(watch.boardPainted - watch.lastTick));
            shown.push_back(milliseconds(watch.reviewPainted - watch.boardPainted));
            if (int(board.size()) < runs)
                bench.parts().startButton()->click();
            else
                QCoreApplication::exit(0);
        });
        wait->start(20);
    });
    bench.window().showMaximized();
    QTimer::singleShot(500ms, [&] { bench.parts().startButton()->click(); });
    if (app.exec() != 0)
        return 1;
    figure("review: time-out tick to the scored board painted", median(board), "ms", "-");
    figure("review: the board's paint to the review's, 130 missed", median(shown), "ms", "<= 16 ms");
    return 0;
}
