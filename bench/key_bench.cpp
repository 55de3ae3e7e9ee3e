// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The key path: the cost of one typed character on the real window, from the
// key event to the focus having moved on, and of a four-character phrase
// commit, each against a plain QLineEdit taking the same input (the least a
// text box costs). Prints FIGURE lines; see README.md.

#include "bench_window.h"
#include "figures.h"
#include "window/answer_cell.h"
#include "window/input_router.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <array>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median over rounds of the mean time of one operation, in microseconds.
double medianMicros(int rounds, int perRound, const std::function<void()>& prepare,
                    const std::function<void(int)>& operation)
{
    std::vector<double> means;
    for (int r = 0; r < rounds; ++r) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < perRound; ++i)
            operation(i);
        means.push_back(double(timer.nsecsElapsed()) / perRound / 1000.0);
    }
    return median(means);
}

void sendKey(QWidget* receiver, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(receiver, &release);
}

void sendCommit(QWidget* receiver, const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(receiver, &commit);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // No exam is started: the cells are opened as an exam opens them, and the
    // passage is never read.
    BenchWindow bench{QByteArray()};
    ExamWindow& window = bench.window();
    InputRouter& input = bench.parts().input();
    // Looked up before the timing: what is timed is the window's own work.
    std::array<AnswerCell*, exam::cellCount> cells{};
    for (int k = 0; k < exam::cellCount; ++k)
        cells[k] = bench.parts().cell(k);
    window.show();
    QLineEdit plain;
    plain.show();
    QCoreApplication::processEvents();

    const QString character = QStringLiteral("中");
    constexpr int rounds = 31;
    auto freshBoard = [&] {
        for (int k = 0; k < exam::cellCount; ++k) {
            input.setLocked(k, false);
            input.writeText(k, QString());
        }
        input.focusCell(0);
        QCoreApplication::processEvents();  // paints stay out of the timing
    };

    // 149 characters walk the focus from cell 0 to cell 149.
    const double key = medianMicros(rounds, exam::lastCell, freshBoard, [&](int i) { sendKey(cells[i], character); });
    const double plainKey = medianMicros(
        rounds, exam::lastCell,
        [&] {
            plain.clear();
            QCoreApplication::processEvents();
        },
        [&](int) { sendKey(&plain, character); });
    figure("key: one character, key event to focus moved", key, "us", "<= 50 us", plainKey);
    if (window.focusWidget() != cells[exam::lastCell]) {
        std::fprintf(stderr, "key_bench: the characters did not walk the focus to the last cell\n");
        return 1;
    }

    // 37 phrases of four characters fill cells 0 to 147.
    const QString phrase = QStringLiteral("熱帶雨林");
    const double commit = medianMicros(rounds, 37, freshBoard, [&](int i) { sendCommit(cells[4 * i], phrase); });
    const double plainCommit = medianMicros(
        rounds, 37,
        [&] {
            plain.clear();
            QCoreApplication::processEvents();
        },
        [&](int) { sendCommit(&plain, phrase); });
    figure("key: four-character phrase commit", commit, "us", "-", plainCommit);

    if (window.focusWidget() != cells[148] || cells[147]->text() != QStringLiteral("林")
        || bench.exam().answers()[147] != QStringLiteral("林")) {
        std::fprintf(stderr, "key_bench: the phrases did not land as expected\n");
        return 1;
    }
    return 0;
}
