// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The input codes table: the bytes its arrays take in the program; the
// peak resident memory of the real program's --codes over every character
// of the table (all of it read) against --codes over one, medians of 11
// runs each; the heap the same codes would take as a QHash of ready-made
// CharacterCodes, the plain alternative; and one lookup (InputCodes::of,
// the codes built from the table) against a lookup in that hash, the codes
// copied out, medians of 21 rounds over every character.
// Prints FIGURE lines; needs no display.
//
// Usage: codes_bench PROGRAM  (the program: app/kestrand)

#include "figures.h"
#include "input_codes/input_codes.h"

#include <QHash>
#include <QList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using input_codes::CharacterCodes;
using input_codes::InputCodes;

namespace {

using Clock = std::chrono::steady_clock;

// The peak resident memory of `program --codes TEXT`, what it prints
// thrown away, in bytes (wait4's ru_maxrss: the program's own process).
double peakResident(const char* program, const QString& text)
{
    const QByteArray argument = text.toUtf8();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(program, program, "--codes", argument.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
        std::fprintf(stderr, "codes_bench: %s --codes did not run\n", program);
        std::exit(1);
    }
    return double(usage.ru_maxrss) * 1024;
}

double heapBytes() { return double(mallinfo2().uordblks); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: codes_bench PROGRAM\n");
        return 2;
    }
    QList<char32_t> characters;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (InputCodes::holds(c))
            characters.append(c);
    }
    qsizetype letters = 0;
    std::vector<double> every, one;
    for (int run = 0; run < 11; ++run) {
        every.push_back(peakResident(argv[1], QString::fromUcs4(characters.constData(), characters.size())));
        one.push_back(peakResident(argv[1], u"中"_s));
    }

    const double heapBefore = heapBytes();
    QHash<char32_t, CharacterCodes> hash;
    for (const char32_t c : characters)
        hash.insert(c, InputCodes::of(c));
    const double heapAfter = heapBytes();

    constexpr int rounds = 21;
    std::vector<double> table, hashed;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        for (const char32_t c : characters)
            letters += InputCodes::of(c).cangjie.size();
        table.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / characters.size());
        start = Clock::now();
        for (const char32_t c : characters)
            letters += CharacterCodes(hash.value(c)).cangjie.size();
        hashed.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / characters.size());
    }
    std::fprintf(stderr, "codes_bench: %lld characters, %lld keys looked up\n", qlonglong(characters.size()),
                 qlonglong(letters));

    const double tableKb = double(InputCodes::tableBytes()) / 1024;
    figure("codes: the table's arrays in the program (" + std::to_string(characters.size()) + " ideographs)", tableKb,
           "KB", "<= 256 KB");
    figure("codes: kestrand --codes, every ideograph of the table, peak memory (against one character's)",
           median(every) / 1024, "KB", "<= 1.1x", median(one) / 1024);
    figure("codes: the same codes as a QHash of CharacterCodes, heap", (heapAfter - heapBefore) / 1024, "KB", "-",
           tableKb);
    figure("codes: one lookup, InputCodes::of (against a lookup in that QHash)", median(table), "ns", "<= 1000 ns",
           median(hashed));
    return 0;
}
