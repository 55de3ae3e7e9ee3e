// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

namespace exam {

// Reads the passage from a Big5 (code page 950) text file: its first field,
// as list input reads a single string item. That is the text up to the first
// ASCII comma or line end or, when it opens with a double quote, up to the
// next double quote (the quotes are not kept). Line ends never enter it.
class PassageReader {
public:
    explicit PassageReader(QString path);

    const QString& path() const { return path_; }

    // Opens the file, reads as many bytes as the field needs and closes it
    // again. Never waits: anything but a regular file (a folder, a FIFO, a
    // device) is refused. Without a field, errorString() says why.
    std::optional<QString> read();

    // What went wrong in the last read(), naming the file.
    const QString& errorString() const { return error_; }

private:
    std::optional<QString> fail(const QString& message);

    QString path_;
    QString error_;
};

} // namespace exam
