// libFuzzer target: the passage reader and its Big5 decoder, on a data.txt
// that holds the input. Besides crashes and sanitizer reports it stops on a
// field that breaks what reading the first field promises.
#include "exam/error.h"
#include "exam/passage_file.h"
#include "passage_fixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Where the input is written; the reader opens it as it opens any passage.
    static const ProgramDirectory directory;
    directory.write(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));

    QString field;
    try {
        exam::PassageFile file(directory.path());
        field = file.readField();
    } catch (const exam::Error&) {
        // Only an empty file has no field.
        if (size != 0)
            std::abort();
        return 0;
    }
    if (size == 0)
        std::abort();
    // A character takes at least a byte; line ends never enter the field;
    // its closing character, a comma or the closing quote, ends it.
    if (field.size() > qsizetype(size))
        std::abort();
    const bool quoted = data[0] == '"';
    for (const QChar c : field)
        if (c == u'\r' || c == u'\n' || c == (quoted ? u'"' : u','))
            std::abort();
    return 0;
}
