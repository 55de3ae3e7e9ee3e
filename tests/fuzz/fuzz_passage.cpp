// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target: the passage reader and its Big5 decoder, on a data.txt
// that holds the input. Besides crashes and sanitizer reports it stops on a
// field or a refusal that breaks what reading the first field promises.
#include "exam/passage_reader.h"
#include "passage_fixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Where the input is written; the reader opens it as it opens any passage.
    static const ProgramDirectory directory;
    directory.write(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));

    exam::PassageReader reader(directory.passagePath());
    const std::optional<QString> field = reader.read();
    // A field comes without a problem; no field with one that names the file.
    if (!field) {
        if (!reader.problem() || reader.problem()->path != directory.passagePath())
            std::abort();
        // A refused character stands where the report says, and its bytes
        // are the file's own.
        const exam::PassageProblem& problem = *reader.problem();
        if (problem.column > 0) {
            const QString& decoded = reader.field();
            const qsizetype at = problem.column - 1 - (data[0] == '"' ? 1 : 0);
            if (at < 0 || at >= decoded.size() || decoded[at] != QChar(problem.character) || problem.bytes.isEmpty()
                || problem.bytes.size() > 2
                || !QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)).contains(problem.bytes))
                std::abort();
        }
        return 0;
    }
    if (size == 0 || reader.problem())
        std::abort();
    // A character takes at least a byte; line ends never enter the field;
    // its closing character, a comma or the closing quote, ends it; no cell
    // is dealt a character that cannot be typed.
    if (field->size() > qsizetype(size))
        std::abort();
    const bool quoted = data[0] == '"';
    for (const QChar c : *field)
        if (c == u'\r' || c == u'\n' || c == (quoted ? u'"' : u',') || c == QChar(0xFFFD)
            || c.category() == QChar::Other_PrivateUse || c.category() == QChar::Other_Control)
            std::abort();
    return 0;
}
