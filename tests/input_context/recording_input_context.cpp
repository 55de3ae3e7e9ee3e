// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recording_input_context.h"

#include <QMetaEnum>

void RecordingInputContext::reset() { calls_ << QStringLiteral("reset"); }

void RecordingInputContext::commit() { calls_ << QStringLiteral("commit"); }

void RecordingInputContext::update(Qt::InputMethodQueries queries)
{
    const QMetaEnum names = QMetaEnum::fromType<Qt::InputMethodQuery>();
    QStringList asked;
    for (int i = 0; i < names.keyCount(); ++i) {
        const auto value = uint(names.value(i));
        // ImQueryAll and ImQueryInput are left out because they combine other queries, whose names
        // are listed anyway. A name is added when its whole value is set in `queries`, and names
        // come in the order of the enum, not of the request.
        if (value != uint(Qt::ImQueryAll) && value != uint(Qt::ImQueryInput) && (uint(queries) & value) == value)
            asked << QString::fromLatin1(names.key(i));
    }
    calls_ << QStringLiteral("update ") + asked.join(u' ');
}

void RecordingInputContext::setFocusObject(QObject* object)
{
    // A null object means that nothing has the focus now.
    calls_ << QStringLiteral("focus ")
                  + (object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("none"));
}

QPlatformInputContext* RecordingInputContextPlugin::create(const QString& key, const QStringList&)
{
    // Null tells Qt that this plugin has no context for the key.
    return key == QLatin1String("recording") ? new RecordingInputContext : nullptr;
}
