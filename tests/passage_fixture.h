// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A program directory of its own, for the data.txt a test or benchmark needs.
class ProgramDirectory {
public:
    QString path() const { return dir_.path(); }
    QString passagePath() const { return dir_.filePath(QStringLiteral("data.txt")); }

    void write(const QByteArray& bytes) const
    {
        QFile file(passagePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s: %s", qPrintable(passagePath()), qPrintable(file.errorString()));
    }

private:
    QTemporaryDir dir_;
};

// A passage whose text tells where each character stands: every group of
// five is a four-digit group number and "字". Any 150 characters of it show
// where they came from. `bytes` is its Big5 form, `text` what reading it gives.
struct NumberedPassage {
    QByteArray bytes;
    QString text;
};

inline NumberedPassage numberedPassage(qsizetype length)
{
    NumberedPassage passage;
    passage.bytes.reserve(2 * length);
    passage.text.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        const int place = int(i % 5);
        if (place == 4) {
            passage.bytes += "\xA6\x72";  // 字
            passage.text += u'字';
            continue;
        }
        int group = int(i / 5);
        for (int p = place; p < 3; ++p)
            group /= 10;
        const char digit = char('0' + group % 10);
        passage.bytes += digit;
        passage.text += QLatin1Char(digit);
    }
    return passage;
}
