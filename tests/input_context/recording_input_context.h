// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>

#include <QStringList>

// Records the calls the program makes of the input method, one line each:
// "reset", "commit", "update ImEnabled" (the queries, by name), "focus
// CLASS". Tests read them through the `calls` property of the application's
// input context and empty them with clearCalls().
class RecordingInputContext : public QPlatformInputContext {
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls)
public:
    bool isValid() const override { return true; }
    void reset() override;
    void commit() override;
    void update(Qt::InputMethodQueries queries) override;
    void setFocusObject(QObject* object) override;

    QStringList calls() const { return calls_; }
    Q_INVOKABLE void clearCalls() { calls_.clear(); }

private:
    QStringList calls_;
};

class RecordingInputContextPlugin : public QPlatformInputContextPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformInputContextFactoryInterface_iid FILE "recording.json")
public:
    QPlatformInputContext* create(const QString& key, const QStringList& parameters) override;
};
