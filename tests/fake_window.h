/*
 * Stands in for the window behind exam::Window. The setters store the new value in a public field
 * and then pass a line to note(), which appends it to `log`, so a test reads the end state from
 * the fields and the order of effects from the log. The two queries, answerText() and
 * programDirectory(), hand back what the fields hold and leave no line. Nothing happens by itself:
 * the timer is a flag, and nested events run only through `onYield`, which a test sets beforehand.
 */
#pragma once

#include "exam/board.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// A window that keeps the state the exam logic sets and logs each operation in
// order, so tests can check both the end state and the order of effects.
class FakeWindow : public exam::Window {
public:
    struct Answer {
        QString text;
        bool locked = false;
        exam::Colour colour = exam::Colour::DarkGrey;
    };

    // Indexed straight by `k` without a bounds check, so callers must stay within 0 to cellCount -
    // 1.
    std::array<Answer, exam::cellCount> answers;
    std::array<QString, exam::cellCount> prompts;
    qint16 focus = -1;  // -1: no answer has the focus
    QString startCaption = QStringLiteral("開始");
    bool startEnabled = true;
    QString resultText = QStringLiteral("你的成績：");
    bool resultVisible = false;
    QString verdictText = QStringLiteral("Text2");
    bool verdictVisible = false;
    exam::Colour verdictColour = exam::Colour::DarkGrey;
    QString clockText;
    bool timerOn = false;
    int beeps = 0;
    int yields = 0;
    int ends = 0;
    QString directory;
    QStringList log;                   // one line per operation, in order
    // Switches off the log lines alone; fields and counters go on changing, so a test can skip a
    // long prelude and still check the state it led to.
    bool logging = true;
    std::function<void()> onYield;     // runs nested "events" inside a yield

    QString answerText(qint16 k) const override { return answers[k].text; }
    void setAnswerText(qint16 k, const QString& text) override
    {
        answers[k].text = text;
        note(QStringLiteral("text %1 \"%2\"").arg(k).arg(text));
    }
    void setAnswerLocked(qint16 k, bool locked) override
    {
        answers[k].locked = locked;
        note(QStringLiteral("lock %1 %2").arg(k).arg(locked));
    }
    void setAnswerColour(qint16 k, exam::Colour colour) override
    {
        answers[k].colour = colour;
        note(QStringLiteral("colour %1 %2").arg(k).arg(name(colour)));
    }
    void focusAnswer(qint16 k) override
    {
        focus = k;
        note(QStringLiteral("focus %1").arg(k));
    }
    void setPrompt(qint16 k, const QString& caption) override
    {
        prompts[k] = caption;
        note(QStringLiteral("prompt %1 \"%2\"").arg(k).arg(caption));
    }
    void setStartCaption(const QString& caption) override
    {
        startCaption = caption;
        note(QStringLiteral("start caption \"%1\"").arg(caption));
    }
    void setStartEnabled(bool enabled) override
    {
        startEnabled = enabled;
        note(QStringLiteral("start enabled %1").arg(enabled));
    }
    void setResultText(const QString& text) override
    {
        resultText = text;
        note(QStringLiteral("result text \"%1\"").arg(text));
    }
    void setResultVisible(bool visible) override
    {
        resultVisible = visible;
        note(QStringLiteral("result visible %1").arg(visible));
    }
    void setVerdictText(const QString& text) override
    {
        verdictText = text;
        note(QStringLiteral("verdict text \"%1\"").arg(text));
    }
    void setVerdictVisible(bool visible) override
    {
        verdictVisible = visible;
        note(QStringLiteral("verdict visible %1").arg(visible));
    }
    void setVerdictColour(exam::Colour colour) override
    {
        verdictColour = colour;
        note(QStringLiteral("verdict colour %1").arg(name(colour)));
    }
    void setClockText(const QString& text) override
    {
        clockText = text;
        note(QStringLiteral("clock \"%1\"").arg(text));
    }
    void stopTimer() override
    {
        timerOn = false;
        note(QStringLiteral("stop timer"));
    }
    void startTimer() override
    {
        // No ticks follow from this; a test has to deliver them itself.
        timerOn = true;
        note(QStringLiteral("start timer"));
    }
    void beep() override
    {
        ++beeps;
        note(QStringLiteral("beep"));
    }
    void yield() override
    {
        ++yields;
        note(QStringLiteral("yield"));
        // Runs after the count and the log line, so whatever the nested events log stands below
        // their "yield". A callback that leads to another yield() comes back here, so it must end
        // the recursion itself.
        if (onYield)
            onYield();
    }
    QString programDirectory() const override { return directory; }
    void endProgram() override
    {
        ++ends;
        note(QStringLiteral("end"));
    }

    static QString name(exam::Colour colour)
    {
        // Any colour other than Red is logged as "grey"; a further colour would need a name of its
        // own here to be told apart.
        return colour == exam::Colour::Red ? QStringLiteral("red") : QStringLiteral("grey");
    }

private:
    void note(const QString& line)
    {
        if (logging)
            log << line;
    }
};
