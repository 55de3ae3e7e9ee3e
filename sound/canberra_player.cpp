// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/canberra_player.h"

#include <canberra.h>

namespace {

bool succeeded(int result, QString& reason)
{
    if (result == CA_SUCCESS)
        return true;
    reason = QString::fromUtf8(ca_strerror(result));
    return false;
}

}  // namespace

CanberraPlayer::CanberraPlayer(const QString& application, const QString& description)
    : application_(application.toUtf8()), description_(description.toUtf8())
{
}

CanberraPlayer::~CanberraPlayer()
{
    if (context_)
        ca_context_destroy(context_);
}

bool CanberraPlayer::open(QString& reason)
{
    // The program's id is data, not words.
    return succeeded(ca_context_create(&context_), reason)
           && succeeded(ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, application_.constData(),
                                                CA_PROP_APPLICATION_ID, "io.github.kestrand.Kestrand", nullptr),
                        reason)
           && succeeded(ca_context_open(context_), reason);
}

bool CanberraPlayer::playBell(QString& reason)
{
    // No volume of our own: the desktop's event volume, or its mute, holds.
    return succeeded(ca_context_play(context_, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                                     description_.constData(), nullptr),
                     reason);
}
