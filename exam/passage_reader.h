// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/passage_problem.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace exam {

// Reads the passage from a Big5 (code page 950) text file: its first field,
// as list input reads a single string item. That is the text up to the first
// ASCII comma or line end or, when it opens with a double quote, up to the
// next double quote (the quotes are not kept). Line ends never enter it.
//
// A field holding a character that nobody can type into a cell is refused:
// bytes code page 950 cannot decode, a private-use character (what HKSCS and
// user-defined characters become), a control character, and one that no
// installed font draws, which only the window's layer can tell.
class PassageReader {
public:
    // Whether a character has a glyph in some installed font.
    using DrawableTest = std::function<bool(char16_t)>;

    // The field holds at most this many bytes. It is held whole, as bytes
    // and as text, and read again at every exam start: 8 MB is four million
    // characters or more, hundreds of times the longest passage a class types
    // from, and keeps a file that is no passage (one long line, a disk image)
    // to some 30 MB of memory and a fraction of a second.
    static constexpr qint64 fieldLimit = 8 * 1024 * 1024;

    // Without `canDraw`, every character counts as drawable.
    explicit PassageReader(QString path, DrawableTest canDraw = {});

    const QString& path() const { return path_; }

    // Opens the file, reads as many bytes as the field needs and closes it
    // again. Never waits: anything but a regular file (a folder, a FIFO, a
    // device) is refused. Without a field, problem() says why.
    std::optional<QString> read();

    // The field, when an exam can be dealt from it: read(), and refused when
    // it is shorter than the board.
    std::optional<QString> readPassage();

    // What went wrong in the last read(); nothing after a read that yielded
    // a field.
    const std::optional<PassageProblem>& problem() const { return problem_; }

    // The field as the last read decoded it, a refused one too: empty when
    // none was decoded.
    const QString& field() const { return field_; }

private:
    std::optional<QString> fail(PassageProblem problem);
    // The first character of `text`, decoded from `field`, that no cell can
    // take, reported as a problem; nothing when there is none. The field's
    // first character stands in the line's column `firstColumn`.
    std::optional<PassageProblem> refusedCharacter(const QString& text, QByteArrayView field,
                                                   qsizetype firstColumn) const;

    QString path_;
    DrawableTest canDraw_;
    std::optional<PassageProblem> problem_;
    QString field_;
};

}  // namespace exam
