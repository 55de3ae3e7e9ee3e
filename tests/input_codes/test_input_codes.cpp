// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "input_codes/input_codes.h"
#include "input_codes/zhuyin_spelling.h"

#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>

using namespace Qt::StringLiterals;
using input_codes::CharacterCodes;
using input_codes::InputCodes;
using input_codes::ZhuyinSpelling;

namespace {

// The fields of an unpacked Unihan file, read here on their own, line by
// line: character, field, value.
QHash<char32_t, QHash<QString, QString>> unihan(const QString& packed)
{
    QProcess bzip2;
    bzip2.start(QStringLiteral("bzip2"), {QStringLiteral("-dc"), packed});
    if (!bzip2.waitForFinished(60000) || bzip2.exitCode() != 0)
        qFatal("bzip2 -dc %s failed", qPrintable(packed));
    QHash<char32_t, QHash<QString, QString>> fields;
    for (const QByteArray& line : bzip2.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("U+"))
            continue;
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 3)
            fields[parts[0].mid(2).toUInt(nullptr, 16)][QString::fromLatin1(parts[1])] = QString::fromUtf8(parts[2]);
    }
    return fields;
}

// Code page 950's characters, each double-byte code decoded on its own.
QSet<char32_t> codePage950()
{
    UErrorCode code = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-950-2000", &code);
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &code);
    QSet<char32_t> characters;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char bytes[] = {char(lead), char(trail)};
            UChar units[4];
            code = U_ZERO_ERROR;
            ucnv_reset(converter);
            if (ucnv_toUChars(converter, units, 4, bytes, 2, &code) == 1 && U_SUCCESS(code))
                characters.insert(units[0]);
        }
    }
    ucnv_close(converter);
    return characters;
}

QStringList split(const QString& value) { return value.split(u' ', Qt::SkipEmptyParts); }

}  // namespace

class TestInputCodes : public QObject {
    Q_OBJECT

private slots:
    void handChecked_data();
    void handChecked();
    void outsideTheTable_data();
    void outsideTheTable();
    void zhuyin_data();
    void zhuyin();
    void wholeCodePage950();
};

void TestInputCodes::handChecked_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("cangjie");
    QTest::addColumn<QString>("radicals");
    QTest::addColumn<QString>("quick");
    QTest::addColumn<QString>("quickRadicals");
    QTest::addColumn<QStringList>("zhuyin");
    QTest::addColumn<QStringList>("jyutping");
    // One key: 速成 is that key.
    QTest::newRow("中") << u"中"_s << u"L"_s << u"中"_s << u"L"_s << u"中"_s << QStringList{u"ㄓㄨㄥ"_s}
                        << QStringList{u"zung1"_s};
    QTest::newRow("字") << u"字"_s << u"JND"_s << u"十弓木"_s << u"JD"_s << u"十木"_s << QStringList{u"ㄗˋ"_s}
                        << QStringList{u"zi6"_s};
    QTest::newRow("難") << u"難"_s << u"TOOG"_s << u"廿人人土"_s << u"TG"_s << u"廿土"_s << QStringList{u"ㄋㄢˊ"_s}
                        << QStringList{u"naan4"_s};
    // Five keys, the last two the same radical's.
    QTest::newRow("行") << u"行"_s << u"HOMMN"_s << u"竹人一一弓"_s << u"HN"_s << u"竹弓"_s << QStringList{u"ㄒㄧㄥˊ"_s}
                        << QStringList{u"hang4"_s};
    // X, the key named 難.
    QTest::newRow("兒") << u"兒"_s << u"HXHU"_s << u"竹難竹山"_s << u"HU"_s << u"竹山"_s << QStringList{u"ㄦˊ"_s}
                        << QStringList{u"ji4"_s};
    // Two readings, in Unihan's order (wàn mò).
    QTest::newRow("万 two readings") << u"万"_s << u"MS"_s << u"一尸"_s << u"MS"_s << u"一尸"_s
                                     << QStringList{u"ㄨㄢˋ"_s, u"ㄇㄛˋ"_s} << QStringList{u"maan6"_s};
    // The neutral tone, marked before.
    QTest::newRow("的 neutral") << u"的"_s << u"HAPI"_s << u"竹日心戈"_s << u"HI"_s << u"竹戈"_s
                                << QStringList{u"˙ㄉㄜ"_s} << QStringList{u"dik1"_s};
    // A syllabic nasal.
    QTest::newRow("呣") << u"呣"_s << u"RWYI"_s << u"口田卜戈"_s << u"RI"_s << u"口戈"_s << QStringList{u"ㄇˊ"_s}
                        << QStringList{u"m2"_s};
    // Code page 950's duplicate of 兀: Unihan gives it a 倉頡 code and no reading.
    QTest::newRow("U+FA0C") << u"\uFA0C"_s << u"MU"_s << u"一山"_s << u"MU"_s << u"一山"_s << QStringList()
                            << QStringList();
}

void TestInputCodes::handChecked()
{
    QFETCH(QString, character);
    QFETCH(QString, cangjie);
    QFETCH(QString, radicals);
    QFETCH(QString, quick);
    QFETCH(QString, quickRadicals);
    QFETCH(QStringList, zhuyin);
    QFETCH(QStringList, jyutping);
    const char32_t c = character.toUcs4().constFirst();
    QVERIFY(InputCodes::holds(c));
    QVERIFY(InputCodes::isIdeograph(c));
    const CharacterCodes codes = InputCodes::of(c);
    QCOMPARE(codes.cangjie, cangjie);
    QCOMPARE(codes.cangjieRadicals, radicals);
    QCOMPARE(codes.quick, quick);
    QCOMPARE(codes.quickRadicals, quickRadicals);
    QCOMPARE(codes.zhuyin, zhuyin);
    QCOMPARE(codes.jyutping, jyutping);
}

void TestInputCodes::outsideTheTable_data()
{
    QTest::addColumn<uint>("character");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("ideograph");
    // In code page 950 and Ideographic, but no Unihan character: held, empty.
    QTest::newRow("〡 Hangzhou numeral") << uint(0x3021) << true << true;
    // Ideographs code page 950 lacks: a simplified one, one past the BMP.
    QTest::newRow("们") << uint(0x4EEC) << false << true;
    QTest::newRow("U+20000") << uint(0x20000) << false << true;
    QTest::newRow("U+1F4A9 is no ideograph") << uint(0x1F4A9) << false << false;
    QTest::newRow("，") << uint(0xFF0C) << false << false;
    QTest::newRow("A") << uint('A') << false << false;
    QTest::newRow("private use") << uint(0xE000) << false << false;
}

void TestInputCodes::outsideTheTable()
{
    QFETCH(uint, character);
    QFETCH(bool, held);
    QFETCH(bool, ideograph);
    QCOMPARE(InputCodes::holds(character), held);
    QCOMPARE(InputCodes::isIdeograph(character), ideograph);
    QCOMPARE(InputCodes::of(character), CharacterCodes());
}

void TestInputCodes::zhuyin_data()
{
    QTest::addColumn<QString>("pinyin");
    QTest::addColumn<QString>("zhuyin");
    // The tones: the first unmarked, the neutral before.
    QTest::newRow("mā") << u"mā"_s << u"ㄇㄚ"_s;
    QTest::newRow("má") << u"má"_s << u"ㄇㄚˊ"_s;
    QTest::newRow("mǎ") << u"mǎ"_s << u"ㄇㄚˇ"_s;
    QTest::newRow("mà") << u"mà"_s << u"ㄇㄚˋ"_s;
    QTest::newRow("ma") << u"ma"_s << u"˙ㄇㄚ"_s;
    // The empty final of the retroflex and dental initials.
    QTest::newRow("zhī") << u"zhī"_s << u"ㄓ"_s;
    QTest::newRow("shì") << u"shì"_s << u"ㄕˋ"_s;
    QTest::newRow("rì") << u"rì"_s << u"ㄖˋ"_s;
    QTest::newRow("sī") << u"sī"_s << u"ㄙ"_s;
    QTest::newRow("zì") << u"zì"_s << u"ㄗˋ"_s;
    // zh before z, and the finals written short.
    QTest::newRow("zhōng") << u"zhōng"_s << u"ㄓㄨㄥ"_s;
    QTest::newRow("zōng") << u"zōng"_s << u"ㄗㄨㄥ"_s;
    QTest::newRow("liù") << u"liù"_s << u"ㄌㄧㄡˋ"_s;
    QTest::newRow("guǐ") << u"guǐ"_s << u"ㄍㄨㄟˇ"_s;
    QTest::newRow("dūn") << u"dūn"_s << u"ㄉㄨㄣ"_s;
    // ü, written u after j, q, x and y.
    QTest::newRow("jú") << u"jú"_s << u"ㄐㄩˊ"_s;
    QTest::newRow("xuǎn") << u"xuǎn"_s << u"ㄒㄩㄢˇ"_s;
    QTest::newRow("qún") << u"qún"_s << u"ㄑㄩㄣˊ"_s;
    QTest::newRow("jiǒng") << u"jiǒng"_s << u"ㄐㄩㄥˇ"_s;
    QTest::newRow("yuè") << u"yuè"_s << u"ㄩㄝˋ"_s;
    QTest::newRow("yǒng") << u"yǒng"_s << u"ㄩㄥˇ"_s;
    QTest::newRow("lǜ") << u"lǜ"_s << u"ㄌㄩˋ"_s;
    QTest::newRow("nüè") << u"nüè"_s << u"ㄋㄩㄝˋ"_s;
    QTest::newRow("lù") << u"lù"_s << u"ㄌㄨˋ"_s;
    // y and w standing for i and u.
    QTest::newRow("yī") << u"yī"_s << u"ㄧ"_s;
    QTest::newRow("yán") << u"yán"_s << u"ㄧㄢˊ"_s;
    QTest::newRow("wǒ") << u"wǒ"_s << u"ㄨㄛˇ"_s;
    QTest::newRow("wēng") << u"wēng"_s << u"ㄨㄥ"_s;
    // o after the labials, uo after the rest.
    QTest::newRow("bō") << u"bō"_s << u"ㄅㄛ"_s;
    QTest::newRow("duō") << u"duō"_s << u"ㄉㄨㄛ"_s;
    QTest::newRow("ér") << u"ér"_s << u"ㄦˊ"_s;
    QTest::newRow("ê̄") << u"ê̄"_s << u"ㄝ"_s;
    QTest::newRow("ḿ") << u"ḿ"_s << u"ㄇˊ"_s;
    QTest::newRow("ń") << u"ń"_s << u"ㄋˊ"_s;
    QTest::newRow("hm") << u"hm"_s << u"˙ㄏㄇ"_s;
    // No syllable of the table: nothing.
    QTest::newRow("zhong1") << u"zhong1"_s << QString();
    QTest::newRow("Zhōng") << u"Zhōng"_s << QString();
    QTest::newRow("two tones") << u"mǎà"_s << QString();
    QTest::newRow("jā") << u"jā"_s << QString();
    QTest::newRow("zhiāng") << u"zhiāng"_s << QString();
    QTest::newRow("bǖ") << u"bǖ"_s << QString();
    QTest::newRow("buō") << u"buō"_s << QString();
    QTest::newRow("dō") << u"dō"_s << QString();
    QTest::newRow("xyz") << u"xyz"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestInputCodes::zhuyin()
{
    QFETCH(QString, pinyin);
    QFETCH(QString, zhuyin);
    QCOMPARE(ZhuyinSpelling::ofPinyin(pinyin), zhuyin);
}

// Every ideograph of code page 950 has in the table what the Unihan files
// say, read here at test time; and the table holds nothing else.
void TestInputCodes::wholeCodePage950()
{
    const auto dictionary = unihan(QStringLiteral(KESTRAND_UNIHAN_DICTIONARY_LIKE_DATA));
    const auto readings = unihan(QStringLiteral(KESTRAND_UNIHAN_READINGS));
    const QSet<char32_t> codePage = codePage950();
    QVERIFY(codePage.size() > 13000);

    int ideographs = 0, withoutCangjie = 0, withoutZhuyin = 0, withoutJyutping = 0;
    QString withoutCangjieList, withoutZhuyinList;
    for (const char32_t c : codePage) {
        if (!u_hasBinaryProperty(UChar32(c), UCHAR_IDEOGRAPHIC)) {
            QVERIFY2(!InputCodes::holds(c), qPrintable(QString::number(c, 16)));
            continue;
        }
        ++ideographs;
        const QString name = QStringLiteral("U+%1").arg(uint(c), 4, 16).toUpper();
        QVERIFY2(InputCodes::holds(c), qPrintable(name));
        const CharacterCodes codes = InputCodes::of(c);
        const QString cangjie = dictionary.value(c).value(QStringLiteral("kCangjie"));
        QVERIFY2(codes.cangjie == cangjie, qPrintable(name));
        QVERIFY2(codes.cangjieRadicals.size() == cangjie.size(), qPrintable(name));
        const QString quick = cangjie.size() <= 1 ? cangjie : QString(cangjie.front()) + cangjie.back();
        QVERIFY2(codes.quick == quick, qPrintable(name));
        QVERIFY2(codes.quickRadicals.size() == quick.size(), qPrintable(name));
        QStringList zhuyin;
        for (const QString& pinyin : split(readings.value(c).value(QStringLiteral("kMandarin")))) {
            zhuyin.append(ZhuyinSpelling::ofPinyin(pinyin));
            QVERIFY2(!zhuyin.last().isEmpty(), qPrintable(name + u' ' + pinyin));
        }
        QVERIFY2(codes.zhuyin == zhuyin, qPrintable(name));
        QVERIFY2(codes.jyutping == split(readings.value(c).value(QStringLiteral("kCantonese"))), qPrintable(name));
        if (cangjie.isEmpty()) {
            ++withoutCangjie;
            withoutCangjieList += QString::fromUcs4(&c, 1);
        }
        if (zhuyin.isEmpty()) {
            ++withoutZhuyin;
            withoutZhuyinList += QString::fromUcs4(&c, 1);
        }
        withoutJyutping += codes.jyutping.isEmpty();
    }
    QCOMPARE(InputCodes::count(), ideographs);
    // 13,070 of Unihan's characters and the nine Hangzhou numerals 〡 to 〩,
    // which are Ideographic but no Unihan character, so have no code at all.
    QCOMPARE(ideographs, 13079);
    QCOMPARE(withoutCangjie, 9);
    std::sort(withoutCangjieList.begin(), withoutCangjieList.end());
    QCOMPARE(withoutCangjieList, u"〡〢〣〤〥〦〧〨〩"_s);
    // Those, and five with no kMandarin: 兙, 兡, 嗧 and code page 950's
    // duplicates of 兀 and 嗀 (U+FA0C, U+FA0D).
    QCOMPARE(withoutZhuyin, 14);
    std::sort(withoutZhuyinList.begin(), withoutZhuyinList.end());
    QCOMPARE(withoutZhuyinList, u"〡〢〣〤〥〦〧〨〩兙兡嗧\uFA0C\uFA0D"_s);
    // Those nine, and 107 with no kCantonese.
    QCOMPARE(withoutJyutping, 116);

    // Nothing outside code page 950's ideographs.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (InputCodes::holds(c) && !codePage.contains(c))
            QFAIL(qPrintable(QStringLiteral("U+%1 held").arg(uint(c), 4, 16)));
    }
}

QTEST_GUILESS_MAIN(TestInputCodes)
#include "test_input_codes.moc"
