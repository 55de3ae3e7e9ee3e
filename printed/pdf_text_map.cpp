// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printed/pdf_text_map.h"

#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <iterator>

namespace {

// Rewrites the text maps inside a PDF so that characters listed in a table come out as their
// equivalents. withUnifiedIdeographs() reads the cross-reference table, looks through the objects
// for /ToUnicode references, and has each map found split into tokens, read into entries and
// written again. Changes are gathered as replacements at offsets in the original bytes, joined by
// the corrected object offsets, and spliced in one pass at the end. A table, object or map laid
// out in another way ends the whole attempt with nullopt, so a half-corrected PDF never comes out.
struct Equivalence {
    char32_t radical;
    char32_t ideograph;
};

// Made at build time from Unicode's EquivalentUnifiedIdeograph.txt.
constexpr Equivalence equivalences[] = {
#include "equivalent_ideographs.inc"
};
// unifiedIdeograph() searches by halves, which needs this order; an included table out of order
// stops the build.
static_assert(std::ranges::is_sorted(equivalences, {}, &Equivalence::radical));

// Where a PDF's bytes are replaced: [begin, end) by `bytes`.
struct Replacement {
    // Both offsets count in the original PDF, whatever other replacements do to the length.
    qsizetype begin = 0;
    qsizetype end = 0;
    QByteArray bytes;
};

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
           || c == '%';
}

qsizetype skipSpace(QByteArrayView data, qsizetype i)
{
    // May return data.size(), which integerAt() and sliced() both accept; indexing there needs a
    // check first.
    while (i < data.size() && isSpace(data[i]))
        ++i;
    return i;
}

// The unsigned integer written at `i`, and where it ends.
std::optional<qint64> integerAt(QByteArrayView data, qsizetype i, qsizetype& end)
{
    qint64 value = 0;
    qsizetype j = i;
    // Stopping at 15 digits keeps the value far below qint64's limit, so it cannot overflow; a
    // longer number ends in the middle of its digits.
    for (; j < data.size() && data[j] >= '0' && data[j] <= '9' && j - i < 15; ++j)
        value = 10 * value + (data[j] - '0');
    if (j == i)
        return std::nullopt;
    end = j;
    return value;
}

// After the ")" that closes the string opening at `i`: strings nest, and "\"
// takes the next byte as it is.
std::optional<qsizetype> stringEnd(QByteArrayView data, qsizetype i)
{
    int depth = 0;
    for (; i < data.size(); ++i) {
        // In "(a(b)\))" the depth goes 1, 2, 1, the escaped bracket is skipped, and the last one
        // brings it to 0.
        if (data[i] == '\\')
            ++i;
        else if (data[i] == '(')
            ++depth;
        else if (data[i] == ')' && --depth == 0)
            return i + 1;
    }
    return std::nullopt;
}

// After the ">>" that closes the dictionary opening at `i`.
std::optional<qsizetype> dictionaryEnd(QByteArrayView data, qsizetype i)
{
    int depth = 0;
    while (i < data.size()) {
        const QByteArrayView rest = data.sliced(i);
        // The double bracket is tested before the single "<", which would otherwise take a nested
        // dictionary for a hexadecimal string.
        if (rest.startsWith("<<")) {
            ++depth;
            i += 2;
        } else if (rest.startsWith(">>")) {
            i += 2;
            if (--depth == 0)
                return i;
        } else if (rest.front() == '<') {
            // Hexadecimal strings, literal strings and comments are stepped over whole, so that a
            // ">" or ">>" belonging to them does not count as closing the dictionary.
            const qsizetype close = data.indexOf('>', i);
            if (close < 0)
                return std::nullopt;
            i = close + 1;
        } else if (rest.front() == '(') {
            const std::optional<qsizetype> end = stringEnd(data, i);
            if (!end)
                return std::nullopt;
            i = *end;
        } else if (rest.front() == '%') {
            while (i < data.size() && data[i] != '\n' && data[i] != '\r')
                ++i;
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

// The cross-reference table Qt writes, one section from object 0 on, with
// its entries of 20 bytes each, and no earlier table beside it.
struct CrossReference {
    qsizetype table = 0;        // where "xref" stands
    qsizetype entries = 0;      // where its first entry starts
    QList<qsizetype> offsets;   // each object's, -1 for a free entry
    qsizetype startNumber = 0;  // the number after "startxref"
    qsizetype startNumberEnd = 0;
};

// Ten digits of offset, a space, five of generation, a space, the kind at index 17, and two bytes
// of line end.
constexpr qsizetype entrySize = 20;

// Works back from the end of the file: the last "startxref" gives the table's offset, and the
// entries are read from there. Every offset is checked before it is used to slice.
std::optional<CrossReference> crossReference(QByteArrayView pdf)
{
    CrossReference xref;
    const qsizetype start = pdf.lastIndexOf(QByteArrayView("startxref"));
    if (start < 0)
        return std::nullopt;
    xref.startNumber = skipSpace(pdf, start + 9);
    const std::optional<qint64> table = integerAt(pdf, xref.startNumber, xref.startNumberEnd);
    // The offset must lie before "startxref" itself, which also keeps sliced() within the data.
    if (!table || *table >= start || !pdf.sliced(*table).startsWith("xref"))
        return std::nullopt;
    xref.table = *table;
    qsizetype end = 0;
    const std::optional<qint64> first = integerAt(pdf, skipSpace(pdf, xref.table + 4), end);
    // Starting from object 0 makes an entry's index in `offsets` the object's number.
    if (!first || *first != 0)
        return std::nullopt;
    const std::optional<qint64> count = integerAt(pdf, skipSpace(pdf, end), end);
    if (!count)
        return std::nullopt;
    xref.entries = skipSpace(pdf, end);
    // Checked once for the whole table, so that the slices of 20 bytes in the loop stay within the
    // data.
    if (xref.entries + *count * entrySize > start)
        return std::nullopt;
    for (qint64 n = 0; n < *count; ++n) {
        const QByteArrayView entry = pdf.sliced(xref.entries + n * entrySize, entrySize);
        qsizetype digits = 0;
        const std::optional<qint64> offset = integerAt(entry, 0, digits);
        const char kind = entry[17];
        // The exact columns matter because new offsets are later written over the first ten bytes
        // of an entry without moving the rest.
        if (!offset || digits != 10 || entry[10] != ' ' || entry[16] != ' ' || (kind != 'n' && kind != 'f'))
            return std::nullopt;
        // An object in use has to stand before the table; this also bounds the offset for
        // objectAt().
        if (kind == 'n' && *offset >= xref.table)
            return std::nullopt;
        xref.offsets.append(kind == 'n' ? qsizetype(*offset) : -1);
    }
    const qsizetype trailer = skipSpace(pdf, xref.entries + *count * entrySize);
    const QByteArrayView rest = pdf.sliced(trailer, start - trailer);
    // Either key points to further cross-reference data, whose offsets would not be corrected
    // here.
    if (!rest.startsWith("trailer") || rest.indexOf(QByteArrayView("/Prev")) >= 0
        || rest.indexOf(QByteArrayView("/XRefStm")) >= 0)
        return std::nullopt;
    return xref;
}

// Object `number` at `offset`: where its dictionary lies (empty when it has
// none), and where its stream's bytes start (-1 when it has none).
struct PdfObject {
    qsizetype dictionary = 0;
    qsizetype dictionaryEnd = 0;
    qsizetype data = -1;
};

// Checks that "N G obj" really stands at the offset with the number expected, so that a wrong
// table entry is refused before anything is read from it.
std::optional<PdfObject> objectAt(QByteArrayView pdf, qsizetype offset, qint64 number)
{
    qsizetype end = 0;
    const std::optional<qint64> found = integerAt(pdf, offset, end);
    if (!found || *found != number || !integerAt(pdf, skipSpace(pdf, end), end))
        return std::nullopt;
    qsizetype i = skipSpace(pdf, end);
    if (!pdf.sliced(i).startsWith("obj"))
        return std::nullopt;
    PdfObject object;
    // Both ends start at the same place, so an object that is not a dictionary, such as a number
    // or an array, has an empty range.
    object.dictionary = object.dictionaryEnd = i = skipSpace(pdf, i + 3);
    if (!pdf.sliced(i).startsWith("<<"))
        return object;
    const std::optional<qsizetype> dictionaryEnd_ = dictionaryEnd(pdf, i);
    if (!dictionaryEnd_)
        return std::nullopt;
    object.dictionaryEnd = *dictionaryEnd_;
    i = skipSpace(pdf, object.dictionaryEnd);
    if (pdf.sliced(i).startsWith("stream")) {
        i += 6;
        // The stream's bytes begin right after the line end, CR LF or LF; a carriage return alone
        // is refused, as the start of the data would be in doubt.
        if (pdf.sliced(i).startsWith("\r\n"))
            object.data = i + 2;
        else if (pdf.sliced(i).startsWith("\n"))
            object.data = i + 1;
        else
            return std::nullopt;
    }
    return object;
}

// The object that the key `key` of `dictionary` refers to ("/Key N 0 R").
std::optional<qint64> reference(QByteArrayView dictionary, QByteArrayView key)
{
    // Goes on past names that merely begin with the key. A key that is absent and one whose value
    // is not a reference both give nullopt.
    for (qsizetype at = dictionary.indexOf(key); at >= 0; at = dictionary.indexOf(key, at + 1)) {
        qsizetype i = at + key.size();
        if (i < dictionary.size() && !isSpace(dictionary[i]) && !isDelimiter(dictionary[i]))
            continue;  // a longer name
        qsizetype end = 0;
        const std::optional<qint64> number = integerAt(dictionary, skipSpace(dictionary, i), end);
        // The second integer is the generation: "12 0 R" gives 12, while "12 /Next" stops here.
        if (!number || !integerAt(dictionary, skipSpace(dictionary, end), end))
            return std::nullopt;
        i = skipSpace(dictionary, end);
        if (i >= dictionary.size() || dictionary[i] != 'R')
            return std::nullopt;
        return number;
    }
    return std::nullopt;
}

// A token of a CMap: a word (an operator or a number), a hexadecimal string
// (decoded), an array's bracket, or anything else (a name, a string, a
// dictionary's bracket).
struct Token {
    enum class Kind { Word, Hex, ArrayStart, ArrayEnd, Other };
    Kind kind = Kind::Other;
    qsizetype begin = 0;
    qsizetype end = 0;
    QByteArray bytes;  // a word as written, a string decoded
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Splits a CMap into tokens, dropping comments and white space. Each token keeps its place in
// `map`, so that the text around the blocks can later be copied byte for byte. Unclosed strings
// and stray closing brackets give nullopt.
std::optional<QList<Token>> tokensOf(QByteArrayView map)
{
    QList<Token> tokens;
    qsizetype i = skipSpace(map, 0);
    while (i < map.size()) {
        Token token;
        token.begin = i;
        const QByteArrayView rest = map.sliced(i);
        const char c = rest.front();
        if (c == '%') {
            while (i < map.size() && map[i] != '\n' && map[i] != '\r')
                ++i;
            i = skipSpace(map, i);
            continue;
        }
        if (rest.startsWith("<<") || rest.startsWith(">>")) {
            i += 2;
        } else if (c == '<') {
            token.kind = Token::Kind::Hex;
            int digits = 0;
            for (++i; i < map.size() && map[i] != '>'; ++i) {
                if (isSpace(map[i]))
                    continue;
                const int value = hexValue(map[i]);
                if (value < 0)
                    return std::nullopt;
                // The first digit of a pair fills the upper half of a byte, the second the lower.
                // An odd last digit counts as followed by 0: "<901>" gives the bytes 90 and 10.
                if (digits++ % 2 == 0)
                    token.bytes += char(value << 4);
                else
                    token.bytes.back() = char(token.bytes.back() | value);
            }
            if (i == map.size())
                return std::nullopt;
            ++i;
        } else if (c == '(') {
            const std::optional<qsizetype> end = stringEnd(map, i);
            if (!end)
                return std::nullopt;
            i = *end;
        } else if (c == '[' || c == ']') {
            token.kind = c == '[' ? Token::Kind::ArrayStart : Token::Kind::ArrayEnd;
            ++i;
        } else if (c == '{' || c == '}') {
            ++i;
        } else if (c == ')' || c == '>') {
            return std::nullopt;
        } else {
            token.kind = c == '/' ? Token::Kind::Other : Token::Kind::Word;
            // The first character is taken unchecked, as it may be the "/" of a name, which is a
            // delimiter itself.
            for (++i; i < map.size() && !isSpace(map[i]) && !isDelimiter(map[i]);)
                ++i;
            token.bytes = map.sliced(token.begin, i - token.begin).toByteArray();
        }
        token.end = i;
        tokens.append(token);
        i = skipSpace(map, i);
    }
    return tokens;
}

// One code of a font and the text it stands for, in UTF-16.
struct CMapEntry {
    quint32 code = 0;
    // Kept so that leading zeros survive: code 41 in two bytes must be written back as "0041", not
    // "41".
    qsizetype codeBytes = 0;
    QList<char16_t> text;
};

// Reads big-endian pairs of bytes, as CMaps hold UTF-16. Surrogates stay two separate units, and
// an empty or odd number of bytes is refused.
std::optional<QList<char16_t>> utf16Of(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() % 2 != 0)
        return std::nullopt;
    QList<char16_t> text;
    for (qsizetype k = 0; k < bytes.size(); k += 2)
        text.append(char16_t((uchar(bytes[k]) << 8) | uchar(bytes[k + 1])));
    return text;
}

std::optional<quint32> codeOf(const QByteArray& bytes)
{
    // Four bytes are the most that fit the 32 bits of `code`.
    if (bytes.isEmpty() || bytes.size() > 4)
        return std::nullopt;
    quint32 code = 0;
    for (const char byte : bytes)
        code = (code << 8) | uchar(byte);
    return code;
}

bool isWord(const Token& token, QByteArrayView word) { return token.kind == Token::Kind::Word && token.bytes == word; }

// Digits only, as for a block's count; a sign or a decimal point makes it no number here.
bool isNumber(const Token& token)
{
    return token.kind == Token::Kind::Word && !token.bytes.isEmpty()
           && std::ranges::all_of(token.bytes, [](char c) { return c >= '0' && c <= '9'; });
}

// The entries of the bfchar or bfrange block whose first entry is token
// `i`, appended to `entries`; the index of its closing word.
std::optional<qsizetype> blockEntries(const QList<Token>& tokens, qsizetype i, bool ranges, QList<CMapEntry>& entries)
{
    const QByteArrayView closing = ranges ? "endbfrange" : "endbfchar";
    while (i < tokens.size() && !isWord(tokens[i], closing)) {
        // An entry of either kind of block opens with two hexadecimal strings: code and text, or
        // the low and high codes of a range.
        if (i + 1 >= tokens.size() || tokens[i].kind != Token::Kind::Hex || tokens[i + 1].kind != Token::Kind::Hex)
            return std::nullopt;
        const std::optional<quint32> low = codeOf(tokens[i].bytes);
        if (!low)
            return std::nullopt;
        const qsizetype width = tokens[i].bytes.size();
        if (!ranges) {
            const std::optional<QList<char16_t>> text = utf16Of(tokens[i + 1].bytes);
            if (!text)
                return std::nullopt;
            entries.append({*low, width, *text});
            i += 2;
            continue;
        }
        const std::optional<quint32> high = codeOf(tokens[i + 1].bytes);
        // A range must not run backwards, its two codes must be equally wide, and a third token
        // must follow to say what they map to.
        if (!high || *high < *low || tokens[i + 1].bytes.size() != width || i + 2 >= tokens.size())
            return std::nullopt;
        const Token& target = tokens[i + 2];
        if (target.kind == Token::Kind::Hex) {
            std::optional<QList<char16_t>> text = utf16Of(target.bytes);
            if (!text)
                return std::nullopt;
            // The last unit counts up along the range.
            for (quint32 code = *low; code <= *high; ++code) {
                // "<0003> <0005> <4E00>" gives three entries: 3 to 4E00, 4 to 4E01 and 5 to 4E02.
                entries.append({code, width, *text});
                ++text->back();
            }
            i += 3;
        } else if (target.kind == Token::Kind::ArrayStart) {
            qsizetype k = i + 3;
            // An array gives each code a text of its own: "<0003> <0004> [<4E00> <4E8C>]" maps 3
            // to 4E00 and 4 to 4E8C.
            for (quint32 code = *low; code <= *high; ++code, ++k) {
                const std::optional<QList<char16_t>> text =
                    k < tokens.size() && tokens[k].kind == Token::Kind::Hex ? utf16Of(tokens[k].bytes) : std::nullopt;
                if (!text)
                    return std::nullopt;
                entries.append({code, width, *text});
            }
            // The array has to close right after the text for `high`; a longer one is refused, not
            // cut.
            if (k >= tokens.size() || tokens[k].kind != Token::Kind::ArrayEnd)
                return std::nullopt;
            i = k + 1;
        } else {
            return std::nullopt;
        }
    }
    // The tokens ran out before the closing word.
    if (i >= tokens.size())
        return std::nullopt;
    return i;
}

QByteArray hex(quint32 value, int digits)
{
    // Pads to the width and never cuts: 0x41 in 4 digits is "0041".
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

// The CMap `map` with unifiedIdeograph() of each character it gives: its
// bfchar and bfrange blocks written again as bfchar blocks, the rest as it
// was. Nothing when it is not a CMap as Qt writes one.
std::optional<QByteArray> mapWithUnifiedIdeographs(QByteArrayView map)
{
    const std::optional<QList<Token>> tokens = tokensOf(map);
    if (!tokens)
        return std::nullopt;
    QList<CMapEntry> entries;
    qsizetype blocksBegin = -1;  // the count of the first block
    qsizetype blocksEnd = -1;    // after the last block's closing word
    // The token index of the last closing word. A block opening at token `i` has its count at i -
    // 1, so a block right before it must have closed at i - 2.
    qsizetype lastClosing = -1;
    for (qsizetype i = 0; i < tokens->size(); ++i) {
        const bool chars = isWord((*tokens)[i], "beginbfchar");
        if (!chars && !isWord((*tokens)[i], "beginbfrange"))
            continue;
        if (i == 0 || !isNumber((*tokens)[i - 1]))
            return std::nullopt;
        // Nothing but the blocks between the first and the last.
        if (blocksBegin < 0)
            blocksBegin = (*tokens)[i - 1].begin;
        else if (lastClosing != i - 2)
            return std::nullopt;
        const std::optional<qsizetype> closing = blockEntries(*tokens, i + 1, !chars, entries);
        if (!closing)
            return std::nullopt;
        lastClosing = *closing;
        blocksEnd = (*tokens)[*closing].end;
        // The loop's own step then moves past the closing word, so tokens inside a block are not
        // looked at again.
        i = *closing;
    }
    if (blocksBegin < 0)
        return std::nullopt;

    bool changed = false;
    for (CMapEntry& entry : entries) {
        // Only a text of a single unit is looked up; longer ones, surrogate pairs among them, stay
        // as they are.
        if (entry.text.size() != 1)
            continue;
        const char32_t ideograph = unifiedIdeograph(entry.text.front());
        if (ideograph == entry.text.front())
            continue;
        // An ideograph above U+FFFF becomes a surrogate pair here, so one unit may turn into two.
        const QString text = QString::fromUcs4(&ideograph, 1);
        entry.text = QList<char16_t>(text.utf16(), text.utf16() + text.size());
        changed = true;
    }
    // Returned byte for byte, though its ranges could be written as single entries, so that
    // mapReplacements() finds it equal and replaces nothing.
    if (!changed)
        return map.toByteArray();

    // At most 100 entries a block.
    constexpr qsizetype blockSize = 100;
    QByteArray blocks;
    for (qsizetype first = 0; first < entries.size(); first += blockSize) {
        // 250 entries make blocks of 100, 100 and 50, each opened by its own count.
        const qsizetype count = std::min(blockSize, entries.size() - first);
        blocks += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype k = first; k < first + count; ++k) {
            const CMapEntry& entry = entries[k];
            blocks += '<' + hex(entry.code, int(2 * entry.codeBytes)) + "> <";
            for (const char16_t unit : entry.text)
                blocks += hex(unit, 4);
            blocks += ">\n";
        }
        blocks += "endbfchar";
        // No line end after the last block: the original bytes from `blocksEnd` on bring their
        // own.
        if (first + count < entries.size())
            blocks += '\n';
    }
    // The cut starts at the first block's count, not at its opening word, as each new block writes
    // its count itself.
    return map.first(blocksBegin).toByteArray() + blocks + map.sliced(blocksEnd).toByteArray();
}

// The replacements that put right the map of object `number` at `offset`: its
// stream and its length; none when it needs none.
std::optional<QList<Replacement>> mapReplacements(QByteArrayView pdf, qsizetype offset, qint64 number)
{
    const std::optional<PdfObject> object = objectAt(pdf, offset, number);
    if (!object || object->data < 0)
        return std::nullopt;
    const QByteArrayView dictionary = pdf.sliced(object->dictionary, object->dictionaryEnd - object->dictionary);
    // A filtered stream is not plain text and cannot be read as a CMap.
    if (dictionary.indexOf(QByteArrayView("/Filter")) >= 0)
        return std::nullopt;
    const qsizetype key = dictionary.indexOf(QByteArrayView("/Length"));
    if (key < 0)
        return std::nullopt;
    // Searched within the dictionary but counted in the whole PDF, the offsets replacements use; 7
    // is the length of "/Length".
    const qsizetype lengthBegin = skipSpace(pdf, object->dictionary + key + 7);
    qsizetype lengthEnd = 0;
    const std::optional<qint64> length = integerAt(pdf, lengthBegin, lengthEnd);
    qsizetype after = 0;
    // In "/Length 12 0 R" a second integer follows and the real length stands in another object;
    // in "/Length 345 >>" none does.
    if (!length || integerAt(pdf, skipSpace(pdf, lengthEnd), after))  // not a reference, "N 0 R"
        return std::nullopt;
    const qsizetype dataEnd = object->data + *length;
    // Finding "endstream" where the length says the data ends confirms the length before the bytes
    // are used.
    if (dataEnd > pdf.size() || !pdf.sliced(skipSpace(pdf, dataEnd)).startsWith("endstream"))
        return std::nullopt;
    const QByteArrayView map = pdf.sliced(object->data, *length);
    const std::optional<QByteArray> rewritten = mapWithUnifiedIdeographs(map);
    if (!rewritten)
        return std::nullopt;
    if (*rewritten == map)
        return QList<Replacement>();
    // The stream and its length change together, or a reader would look for the end of the data in
    // the wrong place.
    return QList<Replacement>{{lengthBegin, lengthEnd, QByteArray::number(rewritten->size())},
                              {object->data, dataEnd, *rewritten}};
}

}  // namespace

char32_t unifiedIdeograph(char32_t c)
{
    // Lands on the first entry not below `c`, which may be a later character or the table's end;
    // only an exact match is replaced, and `c` comes back otherwise.
    const auto found = std::ranges::lower_bound(equivalences, c, {}, &Equivalence::radical);
    return found != std::end(equivalences) && found->radical == c ? found->ideograph : c;
}

// Gives nullopt for a layout it does not follow, and the very same bytes when no map needs
// changing, which lets a caller tell by comparing.
std::optional<QByteArray> withUnifiedIdeographs(const QByteArray& pdf)
{
    const std::optional<CrossReference> xref = crossReference(pdf);
    if (!xref)
        return std::nullopt;
    QList<qint64> maps;
    for (qsizetype n = 0; n < xref->offsets.size(); ++n) {
        if (xref->offsets[n] < 0)
            continue;
        const std::optional<PdfObject> object = objectAt(pdf, xref->offsets[n], n);
        if (!object)
            return std::nullopt;
        if (object->data >= 0)
            continue;  // a stream's dictionary names no font's map
        const QByteArrayView dictionary =
            QByteArrayView(pdf).sliced(object->dictionary, object->dictionaryEnd - object->dictionary);
        const std::optional<qint64> map = reference(dictionary, "/ToUnicode");
        // Fonts may share a map; listed twice, its bytes would be replaced twice over the same
        // range.
        if (map && !maps.contains(*map))
            maps.append(*map);
    }
    QList<Replacement> replacements;
    for (const qint64 map : maps) {
        // The number comes from the file, so it is checked against the table before it is used as
        // an index; a free entry has no object to read.
        if (map >= xref->offsets.size() || xref->offsets[map] < 0)
            return std::nullopt;
        const std::optional<QList<Replacement>> put = mapReplacements(pdf, xref->offsets[map], map);
        if (!put)
            return std::nullopt;
        replacements += *put;
    }
    if (replacements.isEmpty())
        return pdf;

    // Every object after a map that grew or shrank moves: the table's
    // entries, of fixed width, and the number after "startxref" say where.
    const auto moved = [&replacements](qsizetype offset) {
        qsizetype shift = 0;
        for (const Replacement& replacement : replacements) {
            // Only replacements ending at or before the offset push it along. If a map grows from
            // 98 bytes to 104, its stream adds 6 and its length one more digit, so later objects
            // move by 7.
            if (replacement.end <= offset)
                shift += replacement.bytes.size() - (replacement.end - replacement.begin);
        }
        return offset + shift;
    };
    // A copy, because moved() reads `replacements` by reference and should see only those of the
    // maps while more are appended here.
    QList<Replacement> all = replacements;
    for (qsizetype n = 0; n < xref->offsets.size(); ++n) {
        if (xref->offsets[n] < 0)
            continue;
        const qsizetype entry = xref->entries + n * entrySize;
        const QByteArray offset = QByteArray::number(moved(xref->offsets[n])).rightJustified(10, '0');
        // The field holds ten digits; a longer offset would shift the entries after it.
        if (offset.size() != 10)
            return std::nullopt;
        all.append({entry, entry + 10, offset});
    }
    // The table itself moves like the objects, as every map stands before it.
    all.append({xref->startNumber, xref->startNumberEnd, QByteArray::number(moved(xref->table))});
    // Maps come in the order their fonts were met, not by place, while the splicing below only
    // moves forward.
    std::ranges::sort(all, {}, &Replacement::begin);

    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype at = 0;
    for (const Replacement& replacement : all) {
        // Copies the untouched bytes since the last replacement, then puts in the new ones and
        // skips those they stand for.
        out += QByteArrayView(pdf).sliced(at, replacement.begin - at);
        out += replacement.bytes;
        at = replacement.end;
    }
    // The rest of the file after the number behind "startxref", its end marker included.
    out += QByteArrayView(pdf).sliced(at);
    return out;
}
