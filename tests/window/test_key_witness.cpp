// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/key_witness.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

#include <xcb/xcb.h>

using exam::TypedCommits;

namespace {

// The events an input method sends the window, as measured on Wayland
// (docs/input-methods.md): a step is the preedit shown, or PREEDIT>COMMIT
// for an event that commits.
using Run = QStringList;

// Fcitx 5 Chewing typing 中 (5 j / Space) `syllables` times and then Return:
// its buffer holds 18 characters, and each syllable after that commits the
// front one.
Run chewingBuffer(int syllables)
{
    Run run;
    QString shown;
    for (int k = 0; k < syllables; ++k) {
        for (const QString& part : {u"ㄓ"_qs, u"ㄓㄨ"_qs, u"ㄓㄨㄥ"_qs})
            run << shown + part;
        if (shown.size() == 18) {
            run << u">中"_qs;
            run << shown;
        } else {
            shown += u'中';
            run << shown;
        }
    }
    run << u'>' + shown;
    return run;
}

// The same under X11 (as measured), each key press the server delivered
// first (#, or #ctrl for one with Ctrl held): Fcitx 5 commits the front and
// then shows the rest; IBus shows the rest, then commits the front with the
// preedit emptied and shows the rest again, and empties it before Return's
// commit.
enum class Stack { Fcitx5, IBus };
Run chewingBufferX11(Stack stack, int syllables, int buffer, bool returned = true)
{
    Run run;
    QString shown;
    for (int k = 0; k < syllables; ++k) {
        for (const QString& part : {u"ㄓ"_qs, u"ㄓㄨ"_qs, u"ㄓㄨㄥ"_qs})
            run << u"#"_qs << shown + part;
        run << u"#"_qs;
        if (shown.size() == buffer) {
            if (stack == Stack::IBus)
                run << shown;
            run << u">中"_qs << shown;
        } else {
            shown += u'中';
            run << shown;
        }
    }
    if (!returned)
        return run;
    run << u"#"_qs;
    if (stack == Stack::IBus)
        run << QString();
    run << u'>' + shown;
    return run;
}

QChar letter(TypedCommits::Verdict verdict)
{
    static const QHash<TypedCommits::Verdict, QChar> letters{{TypedCommits::Verdict::Typed, u'T'},
                                                             {TypedCommits::Verdict::Unverified, u'V'},
                                                             {TypedCommits::Verdict::Untyped, u'U'}};
    return letters.value(verdict);
}

// The witness's verdicts on the commits of `run`, its steps sent to a cell
// as the input method sends them, and each key press (#, #ctrl) as the X
// server delivers it.
QString judged(KeyWitness& witness, const Run& run)
{
    QLineEdit cell;
    QString verdicts;
    for (const QString& step : run) {
        if (step.startsWith(u'#')) {
            xcb_key_press_event_t press{};
            press.response_type = XCB_KEY_PRESS;
            press.detail = 38;
            press.state = step == u"#ctrl"_qs ? XCB_MOD_MASK_CONTROL : 0;
            witness.nativeEventFilter("xcb_generic_event_t", &press, nullptr);
            continue;
        }
        const qsizetype arrow = step.indexOf(u'>');
        QInputMethodEvent event(arrow < 0 ? step : step.left(arrow), {});
        if (arrow >= 0)
            event.setCommitString(step.mid(arrow + 1));
        QApplication::sendEvent(&cell, &event);
        if (arrow >= 0)
            verdicts += letter(witness.commit(int(step.mid(arrow + 1).toUcs4().size())));
    }
    return verdicts;
}

// The run with the preedit off: the keys and the commits alone.
Run preeditOff(const Run& run)
{
    Run off;
    for (const QString& step : run) {
        if (step.startsWith(u'#'))
            off << step;
        else if (const qsizetype arrow = step.indexOf(u'>'); arrow >= 0)
            off << step.mid(arrow);
    }
    return off;
}

const QString clip10 = u"中中中中中中中中中中"_qs;
const QString phrase25 = clip10 + clip10 + u"中中中中中"_qs;

}  // namespace

class TestKeyWitness : public QObject {
    Q_OBJECT
private slots:
    // Each step is sent to a line edit as the input method sends it, and
    // each commit judged as the window judges it, right after the witness
    // saw its event. The verdicts: T typed, V unverified, U untyped.
    void waylandPreedit_data()
    {
        QTest::addColumn<Run>("run");
        QTest::addColumn<QString>("verdicts");

        const Run chewing{u"ㄓ"_qs, u"ㄓㄨ"_qs, u"ㄓㄨㄥ"_qs, u"中"_qs, u">中"_qs};
        const Run phrase{u"ㄓ"_qs,   u"ㄓㄨ"_qs,   u"ㄓㄨㄥ"_qs, u"中"_qs,
                         u"中ㄨ"_qs, u"中ㄨㄣ"_qs, u"中文"_qs,   u">中文"_qs};
        const Run cangjie{u"l"_qs, u""_qs, u">中"_qs};
        QTest::newRow("Fcitx 5 Chewing, one character") << chewing << "T";
        QTest::newRow("Fcitx 5 Chewing, a phrase of two") << phrase << "T";
        QTest::newRow("Fcitx 5 Chewing, 30 syllables past its buffer") << chewingBuffer(30) << QString(13, u'T');
        QTest::newRow("IBus Cangjie 5, l Space: the preedit emptied before the commit") << cangjie + cangjie << "TT";
        QTest::newRow("IBus Cangjie 5, w i r m Space")
            << Run{u"w"_qs, u"wi"_qs, u"wir"_qs, u"wirm"_qs, u""_qs, u">國"_qs} << "T";
        // Fcitx 5's clipboard shows no preedit; Quick Phrase (Super+` k
        // Space) shows its key.
        QTest::newRow("a clip of ten after typing, then typing") << chewing + Run{u'>' + clip10} + chewing << "TUT";
        // One change left over counts towards the next commit (as one key
        // does under X11): a clip of one character after typing passes.
        QTest::newRow("a clip of one after typing") << chewing + Run{u">中"_qs} << "TT";
        QTest::newRow("a clip of two after typing") << chewing + Run{u">中中"_qs} << "TU";
        QTest::newRow("a clip of 25 after a phrase") << phrase + Run{u'>' + phrase25} << "TU";
        QTest::newRow("a Quick Phrase after typing") << chewing + Run{u""_qs, u"k"_qs, u""_qs, u'>' + phrase25} << "TU";
        QTest::newRow("a clip after a composition cleared")
            << Run{u"ㄓ"_qs, u"ㄓㄨ"_qs, u"ㄓㄨㄥ"_qs, u""_qs, u'>' + clip10} << "U";
        // The preedit off: nothing to go by, each commit let in but noted.
        QTest::newRow("the preedit off") << Run{u">中"_qs, u">中文"_qs, u'>' + clip10} << "VVV";
        QTest::newRow("a clip before any preedit, then typing") << Run{u'>' + clip10} + chewing << "VT";
        // The preedit a commit brings along is counted after it.
        QTest::newRow("a commit with the next composition's preedit")
            << Run{u"l"_qs, u"w>中"_qs, u">國"_qs, u'>' + clip10} << "TTU";
    }

    void waylandPreedit()
    {
        QFETCH(Run, run);
        QFETCH(QString, verdicts);
        KeyWitness witness(nullptr, KeyWitness::Platform::Wayland);
        QCOMPARE(judged(witness, run), verdicts);
    }

    void x11Keys_data()
    {
        QTest::addColumn<Run>("run");
        QTest::addColumn<QString>("verdicts");

        QTest::newRow("Fcitx 5 Chewing, 30 syllables past its buffer of 18")
            << chewingBufferX11(Stack::Fcitx5, 30, 18) << QString(13, u'T');
        QTest::newRow("IBus Chewing, 30 syllables past its buffer")
            << chewingBufferX11(Stack::IBus, 30, 24) << QString(7, u'T');
        // Keys pressed before the events of earlier ones arrive.
        const QString full(18, u'中');
        QTest::newRow("the next syllable's key seen before the front commit")
            << chewingBufferX11(Stack::Fcitx5, 18, 18, false) + Run{u"#"_qs,
                                                                    full + u"ㄓ"_qs,
                                                                    u"#"_qs,
                                                                    full + u"ㄓㄨ"_qs,
                                                                    u"#"_qs,
                                                                    full + u"ㄓㄨㄥ"_qs,
                                                                    u"#"_qs,
                                                                    u"#"_qs,
                                                                    u">中"_qs,
                                                                    full,
                                                                    full + u"ㄓ"_qs,
                                                                    u"#"_qs,
                                                                    full + u"ㄓㄨ"_qs,
                                                                    u"#"_qs,
                                                                    full + u"ㄓㄨㄥ"_qs,
                                                                    u"#"_qs,
                                                                    u">中"_qs,
                                                                    full,
                                                                    u"#"_qs,
                                                                    u'>' + full}
            << "TTT";
        const Run pinyin{u"#"_qs, u"z"_qs,        u"#"_qs, u"zh"_qs,        u"#"_qs, u"zho"_qs,
                         u"#"_qs, u"zhon"_qs,     u"#"_qs, u"zhong"_qs,     u"#"_qs, u"zhong w"_qs,
                         u"#"_qs, u"zhong we"_qs, u"#"_qs, u"zhong wen"_qs, u"#"_qs, u">中文"_qs};
        const Run quickPhrase{u"#"_qs, u";"_qs, u"#"_qs, u";k"_qs, u"#"_qs, u'>' + phrase25.left(22)};
        QTest::newRow("Pinyin's ; Quick Phrase after typing") << pinyin + quickPhrase << "TU";
        QTest::newRow("Pinyin's ; Quick Phrase right after a front commit")
            << chewingBufferX11(Stack::Fcitx5, 19, 18, false) + Run{QString()} + quickPhrase << "TU";
        // The preedit off: the buffer's last commit is let in, noted.
        QTest::newRow("the preedit off, 30 syllables past the buffer")
            << preeditOff(chewingBufferX11(Stack::Fcitx5, 30, 18)) << QString(12, u'T') + u'V';
        QTest::newRow("the preedit off, a clip after the buffer's front")
            << preeditOff(chewingBufferX11(Stack::Fcitx5, 19, 18, false))
                   + Run{u"#ctrl"_qs, u"#ctrl"_qs, u"#"_qs, u'>' + clip10}
            << "TU";
        QTest::newRow("the preedit off, Pinyin's ; Quick Phrase after typing")
            << preeditOff(pinyin + quickPhrase) << "TU";
        QTest::newRow("a clip while the buffer's rest is shown")
            << chewingBufferX11(Stack::Fcitx5, 19, 18, false) + Run{u"#ctrl"_qs, u"#ctrl"_qs, u"#"_qs, u'>' + clip10}
            << "TU";
    }

    void x11Keys()
    {
        QFETCH(Run, run);
        QFETCH(QString, verdicts);
        KeyWitness witness(nullptr, KeyWitness::Platform::X11);
        QCOMPARE(judged(witness, run), verdicts);
    }

    // A new exam forgets the preedit seen: with none since, each commit is
    // unverified again.
    void clearForgetsThePreedit()
    {
        KeyWitness witness(nullptr, KeyWitness::Platform::Wayland);
        QLineEdit cell;
        for (const QString& text : {u"ㄓ"_qs, u"ㄓㄨ"_qs}) {
            QInputMethodEvent event(text, {});
            QApplication::sendEvent(&cell, &event);
        }
        witness.clear();
        QCOMPARE(witness.commit(1), TypedCommits::Verdict::Unverified);
    }
};

QTEST_MAIN(TestKeyWitness)
#include "test_key_witness.moc"
