#include "exam/board.h"

#include <cmath>

namespace exam {

namespace {

constexpr qint16 warningFrom = 10;  // seconds left from which every tick beeps
constexpr int timeOutBeeps = 10;    // extra beeps on the tick that ends the exam
constexpr float minutes = 2.0f;     // the exam lasts two minutes
constexpr float passSpeed = 10.0f;  // characters per minute needed to pass

const QString blankMark = QStringLiteral("X");

bool isBlank(const QString& answer)
{
    return answer.isEmpty() || answer == u" ";
}

} // namespace

void Board::Timer_Timer()
{
    window_.setStartCaption(QStringLiteral("重新開始"));
    --remain;
    window_.setClockText(QString::number(remain));
    if (remain <= warningFrom)
        window_.beep();
    // A tick inside the reveal always ends here: the exam has barely begun.
    if (remain != 0)
        return;

    for (int i = 0; i < timeOutBeeps; ++i)
        window_.beep();
    window_.stopTimer();

    // Marking comes first, so a blank cell whose expected character is the
    // mark itself is then counted correct (and stays red).
    for (qint16 k = 0; k < cellCount; ++k) {
        if (isBlank(window_.answerText(k))) {
            window_.setAnswerText(k, blankMark);
            window_.setAnswerColour(k, Colour::Red);
        }
    }

    // Locked before it is read, so what is scored is what the cell keeps.
    qint16 hits = 0;
    for (qint16 k = 0; k < cellCount; ++k) {
        window_.setAnswerLocked(k, true);
        const QString answer = window_.answerText(k);
        if (answer.isEmpty())
            continue;
        if (answer.front() == target[k])  // the first 16-bit character only
            ++hits;
        else
            window_.setAnswerColour(k, Colour::Red);
    }

    const float speed = std::floor(float(hits) / minutes);
    const bool passed = speed >= passSpeed;
    const QString verdict = passed ? QStringLiteral("合格") : QStringLiteral("不合格");
    window_.setVerdictColour(passed ? Colour::DarkGrey : Colour::Red);

    // Everything below lands before the window can repaint, so the verdict
    // and the speed line appear together with the scored board.
    window_.setStartEnabled(true);
    window_.setResultVisible(true);
    window_.setVerdictVisible(true);
    window_.setVerdictText(verdict);
    window_.setResultText(QStringLiteral("速度： 每分鐘") + QString::number(int(speed)) + QStringLiteral("字"));
}

} // namespace exam
