// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the input codes table that input_codes.cpp compiles in: for each
// ideograph of code page 950, its kCangjie, kMandarin (in 注音) and
// kCantonese values from the Unihan files. A value it cannot read ends the
// build, naming it: nothing is guessed, and nothing is left out unsaid.
// Usage: codes_table_maker Unihan_DictionaryLikeData.txt Unihan_Readings.txt OUTPUT

#include "input_codes/zhuyin_spelling.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <unicode/ucnv.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Joins the ideographs of the code page with the values of two Unihan files into parallel arrays
// of C++ source. read() loads the wanted fields into memory, codePage950Ideographs() gives the
// characters in order, and main() walks these once, growing the arrays as text side by side. The
// output is opened only after that walk, so a value refused on the way, which ends the process
// with status 1 through fail(), leaves no new table.
[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "codes_table_maker: %s\n", qPrintable(why));
    std::exit(1);
}

// Every ideograph that a double-byte code of code page 950 decodes to, as
// the passage reader decodes it.
QList<char16_t> codePage950Ideographs()
{
    UErrorCode code = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("windows-950-2000", &code),
                                                                       &ucnv_close);
    if (U_FAILURE(code))
        fail(QStringLiteral("no converter windows-950-2000: %1").arg(QString::fromLatin1(u_errorName(code))));
    // ICU's default callback puts a substitute character for bytes it cannot map; stopping reports
    // them as a failure instead, which the loop skips.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &code);
    QList<char16_t> ideographs;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char bytes[] = {char(lead), char(trail)};
            UChar units[4];
            // ICU calls do nothing when handed a code that already holds a failure, so without
            // this the first unmapped pair would make every later one fail too.
            code = U_ZERO_ERROR;
            ucnv_reset(converter.get());
            const int32_t length = ucnv_toUChars(converter.get(), units, 4, bytes, 2, &code);
            if (U_FAILURE(code) || length != 1 || !u_hasBinaryProperty(units[0], UCHAR_IDEOGRAPHIC))
                continue;
            // Two codes may decode to the same character, which must stand in the table once.
            if (!ideographs.contains(units[0]))
                ideographs.append(units[0]);
        }
    }
    // InputCodes finds a character by binary search, so the table must be in ascending order; the
    // arrays built beside it follow the same order.
    std::sort(ideographs.begin(), ideographs.end());
    return ideographs;
}

// The values of `fields` in a Unihan file, by character and field.
QHash<char32_t, QHash<QString, QString>> read(const QString& path, const QStringList& fields)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    static const QRegularExpression entry(QStringLiteral("^U\\+([0-9A-F]{4,6})\t(k\\w+)\t(.+)$"));
    QHash<char32_t, QHash<QString, QString>> values;
    QTextStream in(&file);
    int lineNumber = 0;
    QString line;
    while (in.readLineInto(&line)) {
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QRegularExpressionMatch match = entry.match(line);
        // The form is checked before the field is looked at, so a malformed line ends the build
        // even when its field is not wanted.
        if (!match.hasMatch())
            fail(QStringLiteral("%1:%2: a line not understood: %3").arg(path).arg(lineNumber).arg(line));
        // The digits are read as base 16 without a prefix: "4E00" becomes 0x4E00. A later line for
        // the same character and field replaces the earlier value.
        if (fields.contains(match.captured(2)))
            values[char32_t(match.captured(1).toUInt(nullptr, 16))][match.captured(2)] = match.captured(3);
    }
    return values;
}

QString hex(char32_t character) { return QStringLiteral("U+%1").arg(uint(character), 4, 16, QChar(u'0')).toUpper(); }

// A C++ string literal of UTF-8 text, each byte outside ASCII escaped.
QString literal(const QString& text)
{
    QString written = QStringLiteral("\"");
    // Escaping letters and digits as well matters: a hex escape takes in every hex digit after it,
    // so a plain "a" behind one would be read as part of it.
    for (const char byte : text.toUtf8())
        written += QStringLiteral("\\x%1").arg(uint(uchar(byte)), 2, 16, QChar(u'0'));
    // The literals are joined by the compiler into one array, which gets an implicit terminator
    // only at its very end; the written \0 is what ends each reading for InputCodes::of().
    return written + QStringLiteral("\\0\"");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        fail(QStringLiteral("usage: codes_table_maker Unihan_DictionaryLikeData.txt Unihan_Readings.txt OUTPUT"));
    const QString dictionaryPath = QString::fromLocal8Bit(argv[1]);
    const QString readingsPath = QString::fromLocal8Bit(argv[2]);
    const auto dictionary = read(dictionaryPath, {QStringLiteral("kCangjie")});
    const auto readings = read(readingsPath, {QStringLiteral("kMandarin"), QStringLiteral("kCantonese")});

    // Six keys at most, since six times 5 bits still fit the 32 bits a code is packed into.
    static const QRegularExpression cangjieForm(QStringLiteral("^[A-Z]{1,6}$"));
    static const QRegularExpression jyutpingForm(QStringLiteral("^[a-z]+[1-6]$"));
    QStringList texts;  // each distinct reading once, in order of first use
    QHash<QString, int> textIndex;
    // Gives a reading's place in `texts`, adding it when new, so characters that sound alike share
    // one stored text.
    const auto indexOf = [&](const QString& text) {
        const auto found = textIndex.constFind(text);
        if (found != textIndex.constEnd())
            return *found;
        texts.append(text);
        return textIndex[text] = int(texts.size() - 1);
    };

    QString characters, cangjie, starts, readingList;
    int readingCount = 0, withoutCangjie = 0, withoutZhuyin = 0, withoutJyutping = 0;
    const QList<char16_t> ideographs = codePage950Ideographs();
    for (const char16_t character : ideographs) {
        // A character or field missing from the file comes back as an empty string, which is
        // allowed: it packs to 0 and is counted.
        const QString keys = dictionary.value(character).value(QStringLiteral("kCangjie"));
        if (!keys.isEmpty() && !cangjieForm.match(keys).hasMatch())
            fail(QStringLiteral("%1: kCangjie %2 not understood").arg(hex(character), keys));
        quint32 packed = 0;
        // "TOOG" gives 20, 15, 15 and 7, packed as 20 + 15 * 32 + 15 * 1024 + 7 * 32768 = 245236.
        // Counting from 1 keeps A apart from the 0 that ends the unpacking loop in
        // InputCodes::of().
        for (qsizetype i = 0; i < keys.size(); ++i)
            packed |= quint32(keys[i].unicode() - u'A' + 1) << (5 * i);
        withoutCangjie += keys.isEmpty();

        // Noted before this character's readings are added; a character with none gets the same
        // start as the next, an empty range.
        starts += QStringLiteral("%1,").arg(readingCount);
        const QStringList mandarin =
            readings.value(character).value(QStringLiteral("kMandarin")).split(u' ', Qt::SkipEmptyParts);
        for (const QString& pinyin : mandarin) {
            const QString zhuyin = input_codes::ZhuyinSpelling::ofPinyin(pinyin);
            if (zhuyin.isEmpty())
                fail(QStringLiteral("%1: kMandarin %2 is no syllable of the 注音 table").arg(hex(character), pinyin));
            readingList += QStringLiteral("%1,").arg(indexOf(zhuyin));
            ++readingCount;
        }
        const QStringList cantonese =
            readings.value(character).value(QStringLiteral("kCantonese")).split(u' ', Qt::SkipEmptyParts);
        for (const QString& jyutping : cantonese) {
            if (!jyutpingForm.match(jyutping).hasMatch())
                fail(QStringLiteral("%1: kCantonese %2 not understood").arg(hex(character), jyutping));
            // The top bit marks the reading as Cantonese and the other 15 hold its index: text 5
            // is written as 32773, which is 0x8005.
            readingList += QStringLiteral("%1,").arg(indexOf(jyutping) | 0x8000);
            ++readingCount;
        }
        withoutZhuyin += mandarin.isEmpty();
        withoutJyutping += cantonese.isEmpty();
        characters += QStringLiteral("0x%1,").arg(uint(character), 0, 16);
        cangjie += QStringLiteral("0x%1,").arg(packed, 0, 16);
    }
    // One start more than there are characters, so that the last one's range has an end too;
    // input_codes.cpp asserts this size.
    starts += QStringLiteral("%1,").arg(readingCount);
    // Text indices must stay below the flag bit, and the starts, which run up to the reading
    // count, must fit 16 bits.
    if (ideographs.isEmpty() || texts.size() >= 0x8000 || readingCount > 0xFFFF)
        fail(QStringLiteral("%1 characters and %2 readings do not fit the table")
                 .arg(ideographs.size())
                 .arg(readingCount));

    QString offsets, text;
    int offset = 0;
    for (const QString& reading : texts) {
        offsets += QStringLiteral("%1,").arg(offset);
        text += literal(reading) + u'\n';
        // Offsets count UTF-8 bytes, not characters, plus one for the terminator: "ㄋㄢˊ" takes 3 +
        // 3 + 2 + 1 = 9, "naan4" takes 6.
        offset += int(reading.toUtf8().size()) + 1;
    }

    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves an earlier table as it was.
    QSaveFile output(QString::fromLocal8Bit(argv[3]));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Text))
        fail(QStringLiteral("%1: %2").arg(output.fileName(), output.errorString()));
    QTextStream out(&output);
    out << "// Made by codes_table_maker from " << dictionaryPath << " and " << readingsPath << ":\n"
        << "// " << ideographs.size() << " ideographs of code page 950, " << withoutCangjie << " without kCangjie, "
        << withoutZhuyin << " without kMandarin, " << withoutJyutping << " without kCantonese.\n"
        << "constexpr char16_t tableCharacters[] = {" << characters << "};\n"
        << "// The 倉頡 keys, 5 bits each from the lowest: 1 for A to 26 for Z.\n"
        << "constexpr quint32 tableCangjie[] = {" << cangjie << "};\n"
        << "// Where each character's readings start in tableReadings, and their end.\n"
        << "constexpr quint16 tableReadingStart[] = {" << starts << "};\n"
        << "// Each reading's text in tableReadingOffsets, with 0x8000 for a 粵拼 one: 注音 first.\n"
        << "constexpr quint16 tableReadings[] = {" << readingList << "};\n"
        << "constexpr quint16 tableReadingOffsets[] = {" << offsets << "};\n"
        << "constexpr char tableReadingText[] =\n"
        << text << ";\n";
    // The stream keeps text in a buffer of its own, which must reach the file before commit() or
    // the table's tail would be missing.
    out.flush();
    // Also fails when an earlier write did, so the writes above need no checks of their own.
    if (!output.commit())
        fail(QStringLiteral("%1: %2").arg(output.fileName(), output.errorString()));
    std::printf("codes_table_maker: %lld ideographs, %d without kCangjie, %d without kMandarin, %d without "
                "kCantonese\n",
                qlonglong(ideographs.size()), withoutCangjie, withoutZhuyin, withoutJyutping);
    return 0;
}
