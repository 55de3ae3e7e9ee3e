// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/key_witness.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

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
        QLineEdit cell;
        QString judged;
        for (const QString& step : run) {
            const qsizetype arrow = step.indexOf(u'>');
            QInputMethodEvent event(arrow < 0 ? step : step.left(arrow), {});
            if (arrow >= 0)
                event.setCommitString(step.mid(arrow + 1));
            QApplication::sendEvent(&cell, &event);
            if (arrow >= 0) {
                static const QHash<TypedCommits::Verdict, QChar> letters{{TypedCommits::Verdict::Typed, u'T'},
                                                                         {TypedCommits::Verdict::Unverified, u'V'},
                                                                         {TypedCommits::Verdict::Untyped, u'U'}};
                judged += letters.value(witness.commit(int(step.mid(arrow + 1).toUcs4().size())));
            }
        }
        QCOMPARE(judged, verdicts);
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
