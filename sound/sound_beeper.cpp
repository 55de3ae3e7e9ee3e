// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/sound_beeper.h"

#include "plugins/program_plugin.h"
#include "sound/sound_playing.h"
#include "words/plugin_words.h"

#include <QApplication>
#include <QGuiApplication>

#include <chrono>

namespace {

// The theme's bell lasts about 0.14 s: beeps one right after the other ring
// on as one longer, repeated sound, clearly unlike a single warning beep.
constexpr std::chrono::milliseconds nextBeep(150);

}  // namespace

SoundBeeper::SoundBeeper() : SoundBeeper(&QApplication::beep) {}

SoundBeeper::SoundBeeper(std::function<void()> bell) : bell_(std::move(bell)), receiver_(new QObject)
{
    thread_.setObjectName(QStringLiteral("sound"));
    receiver_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, receiver_, &QObject::deleteLater);
    thread_.start();
}

void SoundBeeper::prepare()
{
    if (!ringsBell_)
        QMetaObject::invokeMethod(
            receiver_, [this] { play(0); }, Qt::QueuedConnection);
}

SoundBeeper::~SoundBeeper()
{
    thread_.requestInterruption();
    thread_.quit();
    thread_.wait();
    player_.reset();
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
        receiver_, [this, count] { play(count); }, Qt::QueuedConnection);
}

bool SoundBeeper::open(QString& reason)
{
    // Loaded here, on the sound thread, where QPluginLoader may run (it is
    // reentrant): the window goes on while the plug-in and its libraries
    // are mapped.
    plugins::PluginProblem problem;
    SoundPlaying* playing = plugins::ProgramPlugin(plugins::Plugin::Sound).instance<SoundPlaying>(problem);
    if (playing == nullptr) {
        reason = PluginWords::problem(problem);
        return false;
    }
    // The name as a sound mixer lists the program's sounds, and what the
    // sound means, in words a desktop may show for it.
    std::unique_ptr<SoundPlayer> player = playing->player(tr("Kestrand"), tr("Countdown warning"));
    if (!player->open(reason))
        return false;
    player_ = std::move(player);
    return true;
}

void SoundBeeper::play(int count)
{
    QString reason;
    bool playing = player_ || open(reason);
    int played = 0;
    while (playing && played < count) {
        if (played > 0) {
            QThread::msleep(nextBeep.count());
            if (thread_.isInterruptionRequested())
                return;
        }
        playing = player_->playBell(reason);
        if (playing)
            ++played;
    }
    if (!playing)
        QMetaObject::invokeMethod(
            this, [this, reason, rest = count - played] { fallBack(reason, rest); }, Qt::QueuedConnection);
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
