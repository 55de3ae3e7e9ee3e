// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace records {

// A sitting as the invigilator picks one to open.
struct SittingListing {
    QUuid id;
    QString name;
    QString room;
    QDateTime created;
    bool started = false;
};

}  // namespace records
