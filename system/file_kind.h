// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/types.h>

namespace sys {

// What stands at a path: only a regular file is read as a passage or
// written as a results file, and a refusal names what stands there instead.
enum class FileKind { Regular, Folder, Fifo, CharacterDevice, BlockDevice, Socket, Other };

// The kind of a file from its st_mode.
FileKind fileKind(mode_t mode);

}  // namespace sys
