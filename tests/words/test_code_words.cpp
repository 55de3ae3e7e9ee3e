// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words/code_words.h"

#include <QTest>

using namespace Qt::StringLiterals;
using input_codes::CodeKind;

// Checks the one-line text of a character's input codes, row by row: line_data() pairs a code
// point and a list of code kinds with the full text expected, and line() runs once for each row
// and compares the whole string, tabs and order included.
class TestCodeWords : public QObject {
    Q_OBJECT

private slots:
    void line_data();
    void line();
};

void TestCodeWords::line_data()
{
    // A whole code point, since U+20000 would not fit in one QChar.
    QTest::addColumn<uint>("character");
    QTest::addColumn<QList<CodeKind>>("kinds");
    QTest::addColumn<QString>("line");
    // The rows using this also pin its order: 倉頡, 速成, 注音, 粵拼.
    const QList<CodeKind> all = CodeWords::allKinds();
    // 速成 here is the first and last of the 倉頡 letters: TOOG gives TG.
    QTest::newRow("難") << uint(U'難') << all << u"難\t倉頡 廿人人土 TOOG\t速成 廿土 TG\t注音 ㄋㄢˊ\t粵拼 naan4"_s;
    QTest::newRow("万, two readings") << uint(U'万') << all
                                      << u"万\t倉頡 一尸 MS\t速成 一尸 MS\t注音 ㄨㄢˋ ㄇㄛˋ\t粵拼 maan6"_s;
    // What the data lacks is said to be lacking.
    QTest::newRow("U+FA0C, no reading") << uint(0xFA0C) << all
                                        << u"\uFA0C\t倉頡 一山 MU\t速成 一山 MU\t注音 無\t粵拼 無"_s;
    // The kinds asked for, in the order asked.
    QTest::newRow("中, 注音 and 倉頡") << uint(U'中') << QList{CodeKind::Zhuyin, CodeKind::Cangjie}
                                       << u"中\t注音 ㄓㄨㄥ\t倉頡 中 L"_s;
    // Without any code, one sentence replaces the fields for all four kinds.
    QTest::newRow("〡, no codes") << uint(0x3021) << all << u"〡\tUnihan 沒有這個字的輸入碼"_s;
    QTest::newRow("们, no Big5") << uint(U'们') << all << u"们\t不是 Big5 的字，沒有輸入碼"_s;
    QTest::newRow("U+20000, past the BMP") << uint(0x20000) << all << u"\U00020000\t不是 Big5 的字，沒有輸入碼"_s;
    QTest::newRow("，") << uint(U'，') << all << u"，\t不是漢字，沒有輸入碼"_s;
    QTest::newRow("A") << uint('A') << all << u"A\t不是漢字，沒有輸入碼"_s;
}

void TestCodeWords::line()
{
    // QFETCH looks a column up by the variable's name and type, so both must match line_data().
    QFETCH(uint, character);
    QFETCH(QList<CodeKind>, kinds);
    QFETCH(QString, line);
    QCOMPARE(CodeWords::line(character, kinds), line);
}

QTEST_GUILESS_MAIN(TestCodeWords)
#include "test_code_words.moc"
