// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The passage an exam or --check reads: data.txt beside the program unless
// one is given. A given one is named by its absolute path, in a report as in
// a record: a record read later, elsewhere, must still say which file it
// was. Needs the application object, which knows the program's folder.
QString passagePath(const QString& given);
