// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound beeper where its plug-in is missing (no sound.so in plugins/
// beside the test, none linked in): it rings the display's bell, and says
// once which file is missing, in the words the program uses for any missing
// plug-in.

#include "plugins/program_plugin.h"
#include "noted_warnings.h"
#include "sound/sound_beeper.h"
#include "words/plugin_words.h"

#include <QFileInfo>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestSoundBeeperUnplugged : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qInstallMessageHandler(noteWarnings);
        QVERIFY(!QFileInfo::exists(plugins::ProgramPlugin(plugins::Plugin::Sound).file()));
    }

    void init() { warnings.clear(); }

    void beepsBeforeAndAfterTheLoad_data()
    {
        QTest::addColumn<bool>("prepared");  // an exam started before the first beep
        QTest::newRow("prepared") << true;
        QTest::newRow("the first beep loads it") << false;
    }

    // Every beep rings the bell once, and the missing file is said once.
    void beepsBeforeAndAfterTheLoad()
    {
        QFETCH(bool, prepared);
        int bells = 0;
        SoundBeeper beeper([&bells] { ++bells; });
        if (prepared) {
            beeper.prepare();
            QTRY_VERIFY_WITH_TIMEOUT(beeper.ringsBell(), 10000);
            QCOMPARE(bells, 0);
        }
        beeper.beep(1);
        beeper.beep(11);
        QTRY_COMPARE_WITH_TIMEOUT(bells, 12, 10000);
        beeper.beep(1);
        QTest::qWait(100);
        QCOMPARE(bells, 13);
        QVERIFY(beeper.ringsBell());

        const plugins::PluginProblem missing{.plugin = plugins::Plugin::Sound,
                                             .kind = plugins::PluginProblem::Kind::Missing,
                                             .file = plugins::ProgramPlugin(plugins::Plugin::Sound).file()};
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings[0], u"kestrand: cannot play the countdown's beeps through the sound server (%1); "
                              u"ringing the display's bell instead"_s.arg(PluginWords::problem(missing)));
    }
};

QTEST_MAIN(TestSoundBeeperUnplugged)
#include "test_sound_beeper_unplugged.moc"
