// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target: the passage reader and its Big5 decoder, on a data.txt
// that holds the input. Besides crashes and sanitizer reports it stops on a
// field that breaks what reading the first field promises.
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
    // Only an empty file has no field, and only a missing field has a
    // problem, which names the file.
    if (!field) {
        if (size != 0 || !reader.problem() || reader.problem()->path != directory.passagePath())
            std::abort();
        return 0;
    }
    if (size == 0 || reader.problem())
        std::abort();
    // A character takes at least a byte; line ends never enter the field;
    // its closing character, a comma or the closing quote, ends it.
    if (field->size() > qsizetype(size))
        std::abort();
    const bool quoted = data[0] == '"';
    for (const QChar c : *field)
        if (c == u'\r' || c == u'\n' || c == (quoted ? u'"' : u','))
            std::abort();
    return 0;
}
