// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "noted_warnings.h"
#include "sound/sound_beeper.h"

#include <QtPlugin>
#include <QtTest>

// The sound plug-in linked in, as the beeper loads it.
Q_IMPORT_PLUGIN(SoundPlugin)

// Where no sound can be played the beeper falls back to the display's bell,
// and says so once. (That it plays through a real sound server is proven by
// the end-to-end run, which records it.)
class TestSoundBeeper : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A sound server that is not there, whatever this machine runs.
        qputenv("CANBERRA_DRIVER", "pulse");
        qputenv("PULSE_SERVER", "unix:/nonexistent/kestrand-test/native");
        qInstallMessageHandler(noteWarnings);
    }

    void fallsBackToTheBellAndSaysSoOnce()
    {
        warnings.clear();
        SoundBeeper beeper;
        beeper.beep(1);
        // Played on the beeper's own thread: the failure is only known later.
        QVERIFY(!beeper.ringsBell());
        QTRY_VERIFY_WITH_TIMEOUT(beeper.ringsBell(), 10000);
        beeper.beep(1);
        beeper.beep(11);
        QTest::qWait(50);

        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith(u"kestrand: cannot play the countdown's beeps through the sound server ("),
                 qPrintable(warnings[0]));
        QVERIFY2(warnings[0].endsWith(u"ringing the display's bell instead"), qPrintable(warnings[0]));
    }

    // Beeps queued before the failure is known still ring, and the program
    // can end while the beeper is busy.
    void endsWhileBeeping()
    {
        warnings.clear();
        {
            SoundBeeper beeper;
            for (int i = 0; i < 5; ++i)
                beeper.beep(11);
        }
        QVERIFY(warnings.size() <= 1);
    }
};

QTEST_MAIN(TestSoundBeeper)
#include "test_sound_beeper.moc"
