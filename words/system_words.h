// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/file_kind.h"

#include <QCoreApplication>
#include <QString>

#include <chrono>

// The words the other families share: what stands at a path, why a file
// could not be read or written, a duration.
class SystemWords {
    Q_DECLARE_TR_FUNCTIONS(SystemWords)

public:
    // What stands at a path that is no regular file, as a noun.
    static QString fileKind(sys::FileKind kind);
    // Why a file could not be opened to be read, from errno: the common
    // reason in words, any other in the system's own.
    static QString readingReason(int error);
    // Why a file could not be written, from the errno of the call that
    // failed: the common reasons in words an invigilator acts on, with the
    // system's own words beside them.
    static QString writingReason(int error);
    // A duration in seconds, to a tenth; one too short for that still shows
    // that there was one.
    static QString seconds(std::chrono::milliseconds duration);
};
