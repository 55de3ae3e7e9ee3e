// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/input_method_choice.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Checks which input method chosenInputMethod() picks from the environment, the platform argument
// and the names on the session bus, when it asks the bus at all, and how platformArgument() finds
// its value. The tables give plain values, which the tests copy into an InputMethodEnvironment,
// while a lambda stands in for the bus. So neither the real environment nor a running bus is
// consulted by the tests themselves. An empty result means that no input method is chosen.
class TestInputMethodChoice : public QObject {
    Q_OBJECT
private slots:
    // The rows go by rank: first whether the platform is Wayland, then a choice already made, then
    // XMODIFIERS, then the bus. Rows about one step keep the others able to give an answer, so
    // that an empty result can come only from the step being tested.
    void chosen_data()
    {
        QTest::addColumn<QByteArray>("imModule");
        QTest::addColumn<QByteArray>("platformArgument");
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<bool>("waylandDisplaySet");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("xModifiers");
        QTest::addColumn<QStringList>("busNames");
        QTest::addColumn<QByteArray>("chosen");

        const QStringList noNames;
        const QStringList ibusOnly{u"org.freedesktop.IBus"_s};
        // Fcitx 5 also owns IBus's name, for clients that speak only IBus.
        const QStringList fcitx{u"org.fcitx.Fcitx5"_s, u"org.freedesktop.IBus"_s};

        // Which platform Qt 6.4 tries first.
        // clang-format off
        QTest::newRow("WAYLAND_DISPLAY alone")
            << ""_ba << ""_ba << ""_ba << true << ""_ba << "@im=ibus"_ba << noNames << "ibus"_ba;
        // The variable outweighs the session type: x11 would otherwise lead to an empty result.
        QTest::newRow("WAYLAND_DISPLAY in an x11 session")
            << ""_ba << ""_ba << ""_ba << true << "x11"_ba << "@im=ibus"_ba << noNames << "ibus"_ba;
        // The session type is enough by itself when WAYLAND_DISPLAY is not set.
        QTest::newRow("wayland session, no WAYLAND_DISPLAY")
            << ""_ba << ""_ba << ""_ba << false << "wayland"_ba << "@im=fcitx"_ba << noNames << "fcitx"_ba;
        // Both XMODIFIERS and the bus offer IBus, yet nothing is chosen, because the platform is
        // not Wayland.
        QTest::newRow("x11 session") << ""_ba << ""_ba << ""_ba << false << "x11"_ba << "@im=ibus"_ba << ibusOnly
                                     << ""_ba;
        QTest::newRow("nothing says wayland")
            << ""_ba << ""_ba << ""_ba << false << ""_ba << "@im=ibus"_ba << ibusOnly << ""_ba;
        // QT_QPA_PLATFORM decides before the session type, which says x11 here.
        QTest::newRow("QT_QPA_PLATFORM=wayland")
            << ""_ba << ""_ba << "wayland"_ba << false << "x11"_ba << "@im=ibus"_ba << noNames << "ibus"_ba;
        // The value is a list, and its first entry counts; "wayland-egl" is taken as Wayland too.
        // "xcb;wayland" below is the reverse and gives nothing.
        QTest::newRow("QT_QPA_PLATFORM=wayland-egl;xcb")
            << ""_ba << ""_ba << "wayland-egl;xcb"_ba << false << ""_ba << "@im=ibus"_ba << noNames << "ibus"_ba;
        QTest::newRow("QT_QPA_PLATFORM=xcb in a wayland session")
            << ""_ba << ""_ba << "xcb"_ba << true << "wayland"_ba << "@im=ibus"_ba << ibusOnly << ""_ba;
        QTest::newRow("QT_QPA_PLATFORM=xcb;wayland")
            << ""_ba << ""_ba << "xcb;wayland"_ba << true << "wayland"_ba << "@im=ibus"_ba << ibusOnly << ""_ba;
        // The argument outranks the variable: xcb wins although everything else in the row says
        // Wayland.
        QTest::newRow("-platform xcb over QT_QPA_PLATFORM=wayland")
            << ""_ba << "xcb"_ba << "wayland"_ba << true << "wayland"_ba << "@im=ibus"_ba << ibusOnly << ""_ba;
        QTest::newRow("-platform wayland in an x11 session")
            << ""_ba << "wayland"_ba << ""_ba << false << "x11"_ba << "@im=fcitx5"_ba << noNames << "fcitx"_ba;
        // A platform that is neither xcb nor Wayland gives nothing, even inside a Wayland session.
        QTest::newRow("offscreen") << ""_ba << ""_ba << "offscreen"_ba << true << "wayland"_ba << "@im=ibus"_ba
                                   << ibusOnly << ""_ba;

        // A choice the user made stands.
        QTest::newRow("QT_IM_MODULE=ibus kept")
            << "ibus"_ba << ""_ba << ""_ba << true << "wayland"_ba << "@im=fcitx"_ba << fcitx << ""_ba;
        // The value need not be one that this function could return: any of these set values
        // leaves the choice alone, shown by the empty result.
        QTest::newRow("QT_IM_MODULE=compose kept")
            << "compose"_ba << ""_ba << ""_ba << true << "wayland"_ba << "@im=ibus"_ba << ibusOnly << ""_ba;

        // XMODIFIERS names the input method, over what is on the bus.
        QTest::newRow("@im=ibus") << ""_ba << ""_ba << ""_ba << true << "wayland"_ba << "@im=ibus"_ba << fcitx
                                  << "ibus"_ba;
        // Fcitx is chosen though only IBus is on the bus: the name in XMODIFIERS is not checked
        // against it.
        QTest::newRow("@im=fcitx") << ""_ba << ""_ba << ""_ba << true << "wayland"_ba << "@im=fcitx"_ba << ibusOnly
                                   << "fcitx"_ba;
        // Both spellings, fcitx and fcitx5, lead to the same result, "fcitx".
        QTest::newRow("@im=fcitx5") << ""_ba << ""_ba << ""_ba << true << "wayland"_ba << "@im=fcitx5"_ba
                                    << noNames << "fcitx"_ba;
        // Spaces around the value and the case of the name do not matter.
        QTest::newRow("@im=IBus, spaced")
            << ""_ba << ""_ba << ""_ba << true << "wayland"_ba << " @im=IBus "_ba << noNames << "ibus"_ba;
        // The name ends at the next "@", so "@im=fcitx@other=x" gives fcitx and not
        // "fcitx@other=x".
        QTest::newRow("@im among other modifiers")
            << ""_ba << ""_ba << ""_ba << true << "wayland"_ba << "@im=fcitx@other=x"_ba << noNames << "fcitx"_ba;

        // Failing that, whose name is on the session bus.
        QTest::newRow("no XMODIFIERS, IBus on the bus")
            << ""_ba << ""_ba << ""_ba << true << "wayland"_ba << ""_ba << ibusOnly << "ibus"_ba;
        // Both names are on the bus here, so Fcitx has to win over IBus. Taking IBus whenever its
        // name is present would give the wrong answer.
        QTest::newRow("no XMODIFIERS, Fcitx 5 on the bus")
            << ""_ba << ""_ba << ""_ba << true << "wayland"_ba << ""_ba << fcitx << "fcitx"_ba;
        // A name that is not recognised does not end the search; the bus is still asked.
        QTest::newRow("another input method named, Fcitx 5 on the bus")
            << ""_ba << ""_ba << ""_ba << true << "wayland"_ba << "@im=kime"_ba << fcitx << "fcitx"_ba;
        // The whole name must match, not just its beginning. The bus is empty so that it cannot
        // supply "ibus" and hide a loose match.
        QTest::newRow("@im=ibuss is not IBus")
            << ""_ba << ""_ba << ""_ba << true << "wayland"_ba << "@im=ibuss"_ba << noNames << ""_ba;
        QTest::newRow("nothing anywhere") << ""_ba << ""_ba << ""_ba << true << "wayland"_ba << ""_ba << noNames
                                          << ""_ba;
        // clang-format on
    }

    void chosen()
    {
        QFETCH(QByteArray, imModule);
        QFETCH(QByteArray, platformArgument);
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(bool, waylandDisplaySet);
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, xModifiers);
        QFETCH(QStringList, busNames);
        QFETCH(QByteArray, chosen);

        InputMethodEnvironment environment;
        environment.imModule = imModule;
        environment.platformArgument = platformArgument;
        environment.qpaPlatform = qpaPlatform;
        environment.waylandDisplaySet = waylandDisplaySet;
        environment.sessionType = sessionType;
        environment.xModifiers = xModifiers;
        // Answers from the row's list in place of a real bus. It refers to busNames by reference,
        // which is fine as both live until the end of this function.
        const auto onSessionBus = [&](const QString& name) { return busNames.contains(name); };

        QCOMPARE(chosenInputMethod(environment, onSessionBus), chosen);
    }

    // The bus is asked only where the answer matters: each question is a
    // round trip made while the program starts.
    void busAskedOnlyWhenNeeded_data()
    {
        // No column for the platform argument, the session type or the expected choice: this table
        // is only about whether a question is put.
        QTest::addColumn<QByteArray>("imModule");
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("xModifiers");
        QTest::addColumn<bool>("asked");
        // clang-format off
        QTest::newRow("QT_IM_MODULE set") << "fcitx"_ba << ""_ba << ""_ba << false;
        QTest::newRow("not wayland") << ""_ba << "xcb"_ba << ""_ba << false;
        // The name is already known from XMODIFIERS, so a question could not change the result.
        QTest::newRow("XMODIFIERS names it") << ""_ba << ""_ba << "@im=ibus"_ba << false;
        QTest::newRow("nothing names it") << ""_ba << ""_ba << ""_ba << true;
        // clang-format on
    }

    // Counts the calls to the lambda and ignores the input method returned.
    void busAskedOnlyWhenNeeded()
    {
        QFETCH(QByteArray, imModule);
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, xModifiers);
        QFETCH(bool, asked);

        InputMethodEnvironment environment;
        environment.imModule = imModule;
        environment.qpaPlatform = qpaPlatform;
        // Fixed to true so that the platform is Wayland unless the row's QT_QPA_PLATFORM says
        // otherwise. Without it the last row would stop at the platform and never reach the bus.
        environment.waylandDisplaySet = true;
        environment.xModifiers = xModifiers;
        int questions = 0;
        // Says that no name is on the bus, so a first question cannot settle the matter.
        chosenInputMethod(environment, [&](const QString&) {
            ++questions;
            return false;
        });

        // Only whether the bus was asked is fixed, not how often, so the number of names looked up
        // may change.
        QCOMPARE(questions > 0, asked);
    }

    // Entries include the program's name first, as in argv. One dash and two are both accepted.
    void platformArgument_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("none") << QByteArrayList{"kestrand"} << ""_ba;
        QTest::newRow("-platform") << QByteArrayList{"kestrand", "-platform", "wayland"} << "wayland"_ba;
        QTest::newRow("--platform") << QByteArrayList{"kestrand", "--platform", "xcb"} << "xcb"_ba;
        // With xcb given first and wayland second, the result is wayland.
        QTest::newRow("the last one counts")
            << QByteArrayList{"kestrand", "-platform", "xcb", "-platform", "wayland"} << "wayland"_ba;
        // The option is the last entry, so there is nothing after it to take; the result is empty.
        QTest::newRow("no value") << QByteArrayList{"kestrand", "-platform"} << ""_ba;
        // The first entry is the program's name whatever it looks like, so "-platform" there is
        // not an option and xcb is not its value.
        QTest::newRow("the program's own name") << QByteArrayList{"-platform", "xcb"} << ""_ba;
    }

    void platformArgument()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QByteArray, value);
        // The "::" is needed: inside the class the plain name means this test slot, which hides
        // the free function.
        QCOMPARE(::platformArgument(arguments), value);
    }
};

// Creates a QCoreApplication and no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestInputMethodChoice)
#include "test_input_method_choice.moc"
