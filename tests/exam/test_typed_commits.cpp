// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/typed_commits.h"

#include <QtTest>

using exam::TypedCommits;

namespace {

// A run of keys and commits as the input methods sent them under X11
// (docs/input-methods.md): each key one letter, each commit its length after
// a bar. c a key that composes, b Backspace, e Escape, o a shortcut (Ctrl,
// Alt or Super with a key), i a modifier alone or Ctrl/Alt/Super with Space.
// A commit N+S leaves S characters of its composition shown (keys may carry
// to the next commit); a step sN is the first preedit after a commit,
// showing N characters. Returns a verdict for each commit: T typed, V
// unverified, U untyped.
QString judge(const QString& run)
{
    TypedCommits rule;
    QString verdicts;
    for (const QString& step : run.split(u' ', Qt::SkipEmptyParts)) {
        if (step.startsWith(u's')) {
            rule.carryAtMost(step.mid(1).toInt());
            continue;
        }
        const qsizetype bar = step.indexOf(u'|');
        for (const QChar key : step.left(bar < 0 ? step.size() : bar)) {
            static const QHash<QChar, TypedCommits::Key> keys{{u'c', TypedCommits::Key::Composing},
                                                              {u'b', TypedCommits::Key::Erasing},
                                                              {u'e', TypedCommits::Key::Cancelling},
                                                              {u'o', TypedCommits::Key::Opening},
                                                              {u'i', TypedCommits::Key::Ignored}};
            rule.keyTaken(keys.value(key));
        }
        if (bar >= 0) {
            const QStringList commit = step.mid(bar + 1).split(u'+');
            switch (rule.commit(commit[0].toInt(), commit.value(1, u"1"_qs).toInt())) {
            case TypedCommits::Verdict::Typed:
                verdicts += u'T';
                break;
            case TypedCommits::Verdict::Unverified:
                verdicts += u'V';
                break;
            case TypedCommits::Verdict::Untyped:
                verdicts += u'U';
                break;
            }
        }
    }
    return verdicts;
}

}  // namespace

class TestTypedCommits : public QObject {
    Q_OBJECT
private slots:
    void commits_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("verdicts");

        // Typed, as measured; the preedit shown or not sends the same keys.
        QTest::newRow("Chewing, one character (5 j / Space Return)") << "ccccc|1"
                                                                     << "T";
        QTest::newRow("Chewing, a phrase of two") << "cccccccc|2"
                                                  << "T";
        // IBus Chewing commits the front of a long buffer, then the rest.
        QTest::newRow("Chewing, thirty syllables") << "cccccccccccccccccccc|2 cccc|1 ccccccc|2 "
                                                      "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc"
                                                      "cccccccccccccccccccc|25"
                                                   << "TTTT";
        // Fcitx 5 Chewing's buffer of 18 (X11, as measured): the 19th
        // syllable's tone key commits the front character while 18 stay
        // shown, and each syllable after it the same; Return commits the 18.
        const QString syllable = u"cccc"_qs;
        const QString front = u"|1+21 s18 "_qs;
        QTest::newRow("Fcitx 5 Chewing, thirty syllables past its buffer")
            << syllable.repeated(19) + front + (syllable + front).repeated(11) + u"c|18"_qs << QString(13, u'T');
        // IBus Chewing shows the rest before it commits the front.
        QTest::newRow("IBus Chewing, thirty syllables past its buffer")
            << syllable.repeated(27) + u"|2+24 s24 "_qs + syllable + u"|1+25 s25 "_qs + syllable + u"|2+24 s24 c|24"_qs
            << "TTTT";
        QTest::newRow("a composition ended after a front commit: one key over")
            << syllable.repeated(19) + u"|1+21 s0 ccc|22"_qs << "TU";
        QTest::newRow("no more keys carry than characters shown")
            << syllable.repeated(19) + u"|1+21 s2 ccc|22"_qs << "TU";
        QTest::newRow("a clip while a composition goes on") << syllable.repeated(19) + front + u"ioc|10"_qs << "TU";
        QTest::newRow("Cangjie 5, one character (l Space)") << "cc|1"
                                                            << "T";
        QTest::newRow("Cangjie 5, the next key before the commit") << "ccc|1 c|1 cccc|1"
                                                                   << "TTT";
        QTest::newRow("Quick, a space committed after the character") << "cc|1 |1"
                                                                      << "TT";
        QTest::newRow("Pinyin, zhongwen Space") << "ccccccccc|2"
                                                << "T";
        QTest::newRow("Pinyin, initials (z w Space)") << "ccc|2"
                                                      << "T";
        QTest::newRow("Pinyin, initials of six (zhrmghg Space)") << "cccccccc|6"
                                                                 << "T";
        QTest::newRow("a punctuation mark, one key each") << "c|1 c|1 c|1"
                                                          << "TTT";
        QTest::newRow("Backspace, then the code typed again") << "ccbcc|1"
                                                              << "T";
        QTest::newRow("input methods switched (Ctrl+Space) before typing") << "iiccccc|1"
                                                                           << "T";

        // Stored text: Fcitx 5's clipboard (Ctrl, Ctrl+;, a digit).
        QTest::newRow("a clip of one character") << "ioc|1"
                                                 << "U";
        QTest::newRow("a clip of ten characters") << "ioc|10"
                                                  << "U";
        QTest::newRow("a clip of 25 characters") << "ioc|25"
                                                 << "U";
        QTest::newRow("a clip after typing, then typing again") << "ccccc|1 ioc|10 ccccc|1"
                                                                << "TUT";
        QTest::newRow("a clip after a long composition") << "cccccccccccccccccccccccc ioc|10"
                                                         << "U";
        // Quick Phrase: Super+` (or Pinyin's own ; or v), a key, Space.
        QTest::newRow("Quick Phrase of 22 characters") << "iocc|22"
                                                       << "U";
        QTest::newRow("Quick Phrase of two characters") << "iocc|2"
                                                        << "U";
        QTest::newRow("Quick Phrase of one character: cannot be told") << "iocc|1"
                                                                       << "V";
        QTest::newRow("Quick Phrase from Pinyin's ;") << "ccc|22"
                                                      << "U";
        QTest::newRow("Quick Phrase after keys taken back with Escape") << "cccccccccccccccccccccccccccccc e ccc|22"
                                                                        << "U";
        QTest::newRow("Quick Phrase after keys taken back with Backspace") << "cccc bbbb ccc|5"
                                                                           << "U";
        QTest::newRow("keys left over do not pile up") << "cccccccccccccccc|1 cccccccccccccccc|1 ccc|22"
                                                       << "TTU";
        // The Unicode picker (Ctrl+Alt+Shift+U, 4 e 2 d, Return): a code
        // typed, from a list opened by a shortcut.
        QTest::newRow("the Unicode picker") << "iiiocccc c|1"
                                            << "V";
        QTest::newRow("a long code after a shortcut: unverified") << "ioccccccccccc|10 c|1"
                                                                  << "VT";
        QTest::newRow("a refused commit leaves nothing over") << "ccc ioc|10 |1"
                                                              << "UU";
    }

    void commits()
    {
        QFETCH(QString, run);
        QFETCH(QString, verdicts);
        QCOMPARE(judge(run), verdicts);
    }

    void clearForgetsTheKeys()
    {
        TypedCommits rule;
        for (int i = 0; i < 10; ++i)
            rule.keyTaken(TypedCommits::Key::Composing);
        rule.clear();
        QCOMPARE(rule.commit(1), TypedCommits::Verdict::Untyped);
    }
};

QTEST_MAIN(TestTypedCommits)
#include "test_typed_commits.moc"
