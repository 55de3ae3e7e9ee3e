// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/sound_beeper.h"

#include <QApplication>
#include <QGuiApplication>

#include <canberra.h>

#include <chrono>

namespace {

// The theme's bell lasts about 0.14 s: beeps one right after the other ring
// on as one longer, repeated sound, clearly unlike a single warning beep.
constexpr std::chrono::milliseconds nextBeep(150);

}  // namespace

SoundBeeper::SoundBeeper() : SoundBeeper(&QApplication::beep) {}

SoundBeeper::SoundBeeper(std::function<void()> bell) : bell_(std::move(bell)), player_(new QObject)
{
    thread_.setObjectName(QStringLiteral("sound"));
    player_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, player_, &QObject::deleteLater);
    thread_.start();
}

void SoundBeeper::prepare()
{
    if (!ringsBell_)
        QMetaObject::invokeMethod(
            player_, [this] { play(0); }, Qt::QueuedConnection);
}

SoundBeeper::~SoundBeeper()
{
    thread_.requestInterruption();
    thread_.quit();
    thread_.wait();
    if (context_)
        ca_context_destroy(context_);
}

void SoundBeeper::ringBell(int count) const
{
    for (int i = 0; i < count; ++i)
        bell_();
}

void SoundBeeper::beep(int count)
{
    if (ringsBell_) {
        ringBell(count);
        return;
    }
    QMetaObject::invokeMethod(
        player_, [this, count] { play(count); }, Qt::QueuedConnection);
}

void SoundBeeper::play(int count)
{
    int result = CA_SUCCESS;
    if (!context_) {
        result = ca_context_create(&context_);
        // The name as a sound mixer lists the program's sounds; the id is data.
        const QByteArray name = tr("Kestrand").toUtf8();
        if (result == CA_SUCCESS)
            result = ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, name.constData(),
                                             CA_PROP_APPLICATION_ID, "io.github.kestrand.Kestrand", nullptr);
        if (result == CA_SUCCESS)
            result = ca_context_open(context_);
    }
    // What the sound means, in words a desktop may show for it.
    const QByteArray description = tr("Countdown warning").toUtf8();
    int played = 0;
    while (result == CA_SUCCESS && played < count) {
        if (played > 0) {
            QThread::msleep(nextBeep.count());
            if (thread_.isInterruptionRequested())
                return;
        }
        // No volume of our own: the desktop's event volume, or its mute, holds.
        result = ca_context_play(context_, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                                 description.constData(), nullptr);
        if (result == CA_SUCCESS)
            ++played;
    }
    if (result != CA_SUCCESS) {
        const QString reason = QString::fromUtf8(ca_strerror(result));
        QMetaObject::invokeMethod(
            this, [this, reason, rest = count - played] { fallBack(reason, rest); }, Qt::QueuedConnection);
    }
}

void SoundBeeper::fallBack(const QString& reason, int count)
{
    if (!ringsBell_) {
        ringsBell_ = true;
        // Qt rings no bell on Wayland: then nothing is heard at all.
        const bool bell = QGuiApplication::platformName() != QLatin1String("wayland");
        qWarning("kestrand: cannot play the countdown's beeps through the sound server (%s); %s", qPrintable(reason),
                 bell ? "ringing the display's bell instead" : "they will not be heard");
    }
    ringBell(count);
}
