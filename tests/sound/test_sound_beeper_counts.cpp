// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound beeper on a sound library of the test's own: the libcanberra
// calls its plug-in makes are defined here, so every sound played is
// counted, and playing fails from whichever sound the test chooses. The
// display's bell is counted through the beeper's bell.

#include "noted_warnings.h"
#include "sound/sound_beeper.h"
#include "sound/sound_playing.h"

#include <QPluginLoader>
#include <QtPlugin>
#include <QtTest>

#include <canberra.h>

#include <atomic>
#include <chrono>

using namespace std::chrono_literals;

// The sound plug-in linked in, as the beeper loads it.
Q_IMPORT_PLUGIN(SoundPlugin)

namespace {

// How many sounds have been played, and from which one on playing fails
// (-1: never); opening the connection fails when `openFails`.
std::atomic<int> played = 0;
std::atomic<int> failFrom = -1;
std::atomic<bool> openFails = false;

int contexts = 0;  // the beeper's context, a token
// How many contexts have been made, and the thread that made the last.
std::atomic<int> contextsMade = 0;
std::atomic<QThread*> madeOn = nullptr;

}  // namespace

extern "C" {

int ca_context_create(ca_context** context)
{
    *context = reinterpret_cast<ca_context*>(&contexts);
    madeOn = QThread::currentThread();
    ++contextsMade;
    return CA_SUCCESS;
}

int ca_context_destroy(ca_context*) { return CA_SUCCESS; }

int ca_context_change_props(ca_context*, ...) { return CA_SUCCESS; }

int ca_context_open(ca_context*) { return openFails ? CA_ERROR_NOTAVAILABLE : CA_SUCCESS; }

int ca_context_play(ca_context*, uint32_t, ...)
{
    if (openFails || (failFrom >= 0 && played >= failFrom))
        return CA_ERROR_DISCONNECTED;
    ++played;
    return CA_SUCCESS;
}

const char* ca_strerror(int) { return "no sound here"; }

}  // extern "C"

class TestSoundBeeperCounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qInstallMessageHandler(noteWarnings); }

    void init()
    {
        contextsMade = 0;
        madeOn = nullptr;
        played = 0;
        failFrom = -1;
        openFails = false;
        warnings.clear();
    }

    // Nothing is loaded or connected until an exam starts; then the plug-in
    // is loaded and the sound server connected to on the beeper's thread,
    // never the window's. (First: the plug-in's instance is made by the
    // first beeper that loads it.)
    void loadedOnTheSoundThreadWhenAnExamStarts()
    {
        int bells = 0;
        SoundBeeper beeper([&bells] { ++bells; });
        QTest::qWait(200);
        QCOMPARE(int(contextsMade), 0);

        beeper.prepare();
        QTRY_COMPARE_WITH_TIMEOUT(int(contextsMade), 1, 10000);
        QThread* soundThread = madeOn;
        QVERIFY(soundThread != QThread::currentThread());
        QCOMPARE(soundThread->objectName(), u"sound");
        // The plug-in's instance was made where it was loaded.
        QObject* plugin = nullptr;
        for (QObject* instance : QPluginLoader::staticInstances()) {
            if (qobject_cast<SoundPlaying*>(instance))
                plugin = instance;
        }
        QVERIFY(plugin);
        QCOMPARE(plugin->thread(), soundThread);

        // The connection made ahead is the one the beeps use.
        beeper.beep(11);
        QTRY_COMPARE_WITH_TIMEOUT(int(played), 11, 10000);
        QCOMPARE(int(contextsMade), 1);
        QCOMPARE(bells, 0);
        QVERIFY(warnings.isEmpty());
    }

    void everyBeepIsHeardOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("failFrom");  // -1: playing never fails
        QTest::addColumn<int>("sounds");    // played through the sound server
        QTest::newRow("one warning beep") << 1 << -1 << 1;
        QTest::newRow("the time-out's eleven") << 11 << -1 << 11;
        QTest::newRow("eleven, the server gone from the start") << 11 << 0 << 0;
        QTest::newRow("eleven, the server gone after four") << 11 << 4 << 4;
        QTest::newRow("eleven, the server gone after ten") << 11 << 10 << 10;
    }

    // Each beep asked for is heard exactly once: played, or, from where
    // playing fails, rung on the display's bell.
    void everyBeepIsHeardOnce()
    {
        QFETCH(int, count);
        QFETCH(int, failFrom);
        QFETCH(int, sounds);
        ::failFrom = failFrom;
        int bells = 0;
        SoundBeeper beeper([&bells] { ++bells; });

        beeper.beep(count);

        QTRY_COMPARE_WITH_TIMEOUT(played + bells, count, 10000);
        // Nothing more comes after a while.
        QTest::qWait(400);
        QCOMPARE(int(played), sounds);
        QCOMPARE(bells, count - sounds);
        QCOMPARE(beeper.ringsBell(), failFrom >= 0);
        QCOMPARE(warnings.size(), failFrom >= 0 ? 1 : 0);
    }

    // Beeps asked for before the failure is known each fail on their own;
    // all of them ring, and the failure is said once.
    void saysOnceHoweverManyBeepsFail()
    {
        openFails = true;
        int bells = 0;
        SoundBeeper beeper([&bells] { ++bells; });

        for (int i = 0; i < 10; ++i)
            beeper.beep(1);
        beeper.beep(11);
        QTRY_COMPARE_WITH_TIMEOUT(bells, 21, 10000);
        beeper.beep(1);
        QTest::qWait(200);

        QCOMPARE(bells, 22);
        QCOMPARE(int(played), 0);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith(u"kestrand: cannot play the countdown's beeps through the sound server (no "
                                        u"sound here)"),
                 qPrintable(warnings[0]));
    }
};

QTEST_MAIN(TestSoundBeeperCounts)
#include "test_sound_beeper_counts.moc"
