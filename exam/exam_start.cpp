#include "exam/board.h"
#include "exam/error.h"
#include "exam/passage_file.h"

#include <QRandomGenerator>
#include <QStringView>

#include <chrono>
#include <cmath>

namespace exam {

namespace {

constexpr qint16 examSeconds = 120;

} // namespace

double Board::timeOfDayDraw()
{
    // Reset from the wall clock to the nanosecond at every exam, so exams
    // started one after the other still deal different stretches.
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = quint64(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
    const quint32 state[] = {quint32(nanoseconds), quint32(nanoseconds >> 32)};
    QRandomGenerator generator(state, std::size(state));
    return generator.generateDouble();
}

void Board::start_Click()
{
    // Disabled first: the reveal below yields, and no second exam may start
    // inside it.
    window_.setStartEnabled(false);
    window_.setResultVisible(false);
    window_.setVerdictVisible(false);
    window_.focusAnswer(0);
    // Restarted rather than left running, so the first tick comes one full
    // second from now.
    window_.stopTimer();
    window_.startTimer();
    remain = examSeconds;
    window_.setClockText(QString::number(remain));
    for (qint16 k = 0; k < cellCount; ++k) {
        window_.setAnswerColour(k, Colour::DarkGrey);
        window_.setAnswerLocked(k, false);
        window_.setAnswerText(k, QString());
    }

    // Read afresh at every exam, so an edited file counts at the next start.
    PassageFile file(window_.programDirectory());
    passage = file.readField();
    const qsizetype length = passage.size();
    if (length < cellCount)
        // Also a first line that is empty or opens with a comma: say where
        // the passage is taken from.
        throw Error(QStringLiteral("題目檔 %1 的題目只有 %2 個字，至少需要 %3 個字。"
                                   "題目是檔案的第一行，到第一個半形逗號「,」為止。")
                        .arg(file.path())
                        .arg(length)
                        .arg(cellCount));

    // As wide as the passage's length, so a passage of any length works
    // (in 16 bits the offset overflows past 32,917 characters). It stays at
    // or below length - 151: the last character is never dealt.
    const double r = draw();
    const auto offset = static_cast<qsizetype>(std::floor(r * double(length - cellCount)));

    // Cell k gets character offset + k. A view of the stretch rather than a
    // copy of the passage per character; `passage` keeps what follows it.
    const QStringView stretch = QStringView(passage).sliced(offset, cellCount);
    for (qint16 k = 0; k < cellCount; ++k)
        target[k] = stretch[k];
    passage.remove(0, offset + cellCount);
    file.close();

    // One prompt at a time, each painted before the next; ticks and keys
    // arrive in between, since the timer runs and the answers are open.
    for (qint16 k = 0; k < cellCount; ++k) {
        window_.setPrompt(k, QString(target[k]));
        window_.yield();
    }
}

} // namespace exam
