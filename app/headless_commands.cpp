// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/headless_commands.h"

#include "app/offscreen_application.h"
#include "app/passage_check.h"
#include "app/passage_path.h"
#include "app/program_lines.h"
#include "app/slip_export.h"
#include "fonts/fonts.h"
#include "input_codes/input_codes.h"
#include "records/record_sink.h"
#include "words/code_words.h"
#include "words/record_words.h"

int checkPassage(char* program, const QString& passage)
{
    return runOffscreen(program, [&passage] {
        const PassageCheck check(passagePath(passage), &canDraw);
        printText(stdout, check.report());
        return check.usable() ? 0 : 1;
    });
}

int checkResults(const QString& results)
{
    // As an exam's start checks it.
    records::RecordProblem problem;
    if (!records::checkedSink(results, problem)) {
        printLine(stderr, RecordWords::problem(problem));
        return 2;
    }
    printLine(stdout, RecordWords::recordsCanGo(results));
    return 0;
}

int writeSlip(char* program, const CommandLine& line)
{
    return runOffscreen(program, [&line] {
        const SlipExport slip(line.resultsPath, line.examId, line.pdfPath, line.centre);
        printLine(slip.written() ? stdout : stderr, slip.report());
        return slip.written() ? 0 : 2;
    });
}

int printCodes(const QString& text)
{
    int status = 0;
    for (const char32_t character : text.toUcs4()) {
        if (QChar::isSpace(character))
            continue;
        printText(stdout, CodeWords::line(character) + u'\n');
        if (input_codes::InputCodes::isIdeograph(character) && input_codes::InputCodes::of(character).isEmpty()) {
            const QString shown = QString::fromUcs4(&character, 1);
            const QString codePoint = QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
            printLine(stderr, QStringLiteral("%1 %2 has no input codes (沒有「%1」的輸入碼)").arg(shown, codePoint));
            status = 1;
        }
    }
    return status;
}
