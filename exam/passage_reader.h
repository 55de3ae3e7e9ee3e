// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/passage_problem.h"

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
    // device) is refused. Without a field, problem() says why.
    std::optional<QString> read();

    // What went wrong in the last read(); nothing after a read that yielded
    // a field.
    const std::optional<PassageProblem>& problem() const { return problem_; }

private:
    std::optional<QString> fail(PassageProblem problem);

    QString path_;
    std::optional<PassageProblem> problem_;
};

}  // namespace exam
