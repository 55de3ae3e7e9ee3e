// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/configuration.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// Merges the system's and the user's key=value files into one Configuration. readFile checks one
// file and hands back its raw pairs and locks, or one line of error; readConfiguration then
// applies the system's pairs, its locks, and last the user's pairs where no lock stands. valueOf
// holds the list of keys for both steps, so a key that passed readFile has a field to go to. After
// an error the result may be half filled, so error has to be looked at before the values.
const QString lockedGroup = u"locked"_s;

// Gives the field of `configuration` that a key sets, or nullptr for an unknown key; the match is
// case-sensitive. readConfiguration dereferences the result untested, relying on readFile having
// refused unknown keys.
Configuration::Value* valueOf(Configuration& configuration, const QString& key)
{
    if (key == "results"_L1)
        return &configuration.results;
    if (key == "candidate"_L1)
        return &configuration.candidate;
    if (key == "seat"_L1)
        return &configuration.seat;
    if (key == "passage"_L1)
        return &configuration.passage;
    if (key == "sign-in"_L1)
        return &configuration.signIn;
    if (key == "check-input"_L1)
        return &configuration.checkInput;
    if (key == "centre"_L1)
        return &configuration.centre;
    if (key == "room"_L1)
        return &configuration.room;
    return nullptr;
}

// A file named in a file is found from that file's folder, not from wherever
// the program was started (the menu starts it in the home folder). A URI
// names no file, and is left as written.
QString resolved(const QString& key, const QString& text, const QString& file)
{
    static const QRegularExpression uri(u"^[A-Za-z][A-Za-z0-9+.-]*://"_s);
    if ((key != "results"_L1 && key != "passage"_L1) || text.isEmpty() || !QDir::isRelativePath(text)
        || uri.match(text).hasMatch())
        return text;
    // With passage=texts/a.txt in /etc/xdg/kestrand/kestrand.conf, this gives
    // /etc/xdg/kestrand/texts/a.txt.
    return QFileInfo(file).absoluteDir().absoluteFilePath(text);
}

QString fileError(const QString& file, const QString& reason) { return u"%1: %2"_s.arg(file, reason); }

// The file's keys and locks, or the one line that refuses it.
struct FileContents {
    QList<std::pair<QString, QString>> values;  // key, value as written
    QStringList locked;                         // the keys its [locked] group sets to true
    bool hasLockedGroup = false;
    QString error;
};

FileContents readFile(const QString& file)
{
    FileContents contents;
    const QFileInfo info(file);
    if (!info.exists())
        return contents;
    // A folder of that name, or a file without read permission, is an error and not the same as a
    // missing file.
    if (!info.isFile() || !info.isReadable()) {
        contents.error = fileError(file, u"the configuration file cannot be read (讀不到設定檔)"_s);
        return contents;
    }
    QSettings settings(file, QSettings::NativeFormat);
    settings.setFallbacksEnabled(false);
    // Only keys outside a group are listed here; those under [locked] are read further down.
    const QStringList keys = settings.childKeys();
    if (settings.status() != QSettings::NoError) {
        contents.error = fileError(file, u"not a configuration file of key=value lines (設定檔格式有誤)"_s);
        return contents;
    }
    // Stays empty: it only gives valueOf something to point into while keys are checked.
    Configuration known;
    for (const QString& key : keys) {
        if (!valueOf(known, key)) {
            contents.error = fileError(file, u"unknown key '%1'; the keys are results, candidate, seat, passage, "
                                             u"sign-in, check-input, centre and room (沒有這個設定)"_s.arg(key));
            return contents;
        }
        // An unquoted centre=North, Room 2 arrives as a list of two, for which toString() would
        // give an empty string.
        const QVariant value = settings.value(key);
        // QSettings reads an unquoted comma as a list separator.
        if (value.typeId() == QMetaType::QStringList) {
            contents.error = fileError(file, u"%1 holds a comma: write its value in double quotes "
                                             u"(%1 的值有逗號，要加雙引號)"_s.arg(key));
            return contents;
        }
        contents.values.append({key, value.toString()});
    }
    for (const QString& group : settings.childGroups()) {
        if (group != lockedGroup) {
            contents.error =
                fileError(file, u"unknown group [%1]; the only group is [locked] (沒有這個設定群組)"_s.arg(group));
            return contents;
        }
    }
    settings.beginGroup(lockedGroup);
    // True even if each key listed is =false, so that a user's file with such a group still gets
    // its warning.
    contents.hasLockedGroup = !settings.childKeys().isEmpty();
    for (const QString& key : settings.childKeys()) {
        const QString flag = settings.value(key).toString();
        if (!valueOf(known, key) || (flag != "true"_L1 && flag != "false"_L1)) {
            contents.error = fileError(
                file, u"[locked] %1=%2: the group lists results, candidate, seat, passage, "
                      u"sign-in, check-input, centre or room, each =true or =false ([locked] 設定有誤)"_s.arg(key, flag));
            return contents;
        }
        // A key set to false is accepted and counts the same as one not listed.
        if (flag == "true"_L1)
            contents.locked.append(key);
    }
    return contents;
}

}  // namespace

QString systemConfigurationFile()
{
    return QSettings(QSettings::NativeFormat, QSettings::SystemScope, u"kestrand"_s, u"kestrand"_s).fileName();
}

QString userConfigurationFile()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, u"kestrand"_s, u"kestrand"_s).fileName();
}

Configuration readConfiguration(const QString& systemFile, const QString& userFile)
{
    Configuration configuration;
    const FileContents system = readFile(systemFile);
    if (!system.error.isEmpty()) {
        configuration.error = system.error;
        return configuration;
    }
    for (const auto& [key, text] : system.values)
        *valueOf(configuration, key) = {resolved(key, text, systemFile), systemFile, QString()};
    // Locks follow the values because assigning a Value clears its lockedBy. A key can be locked
    // without being set: it then stays unset, and the user's file cannot set it.
    for (const QString& key : system.locked)
        valueOf(configuration, key)->lockedBy = systemFile;

    const FileContents user = readFile(userFile);
    if (!user.error.isEmpty()) {
        configuration.error = user.error;
        return configuration;
    }
    // Only the machine's administrator may lock a key.
    if (user.hasLockedGroup)
        configuration.warnings.append(fileError(userFile, u"[locked] ignored: only %1 can lock a key "
                                                          u"(只有系統設定檔能鎖定設定)"_s.arg(systemFile)));
    // With seat=A1 locked by the system's file, a user's seat=B2 adds a warning and A1 stays;
    // without the lock, B2 replaces it and `file` names the user's file.
    for (const auto& [key, text] : user.values) {
        Configuration::Value& value = *valueOf(configuration, key);
        if (value.isLocked()) {
            configuration.warnings.append(
                fileError(userFile, u"%1 ignored: %2 locks it (%1 已由系統設定檔鎖定)"_s.arg(key, systemFile)));
            continue;
        }
        value = {resolved(key, text, userFile), userFile, QString()};
    }
    return configuration;
}
