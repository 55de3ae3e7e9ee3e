// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/record_column.h"

#include <QtGlobal>

namespace records {

// Why a row of a results source is not one of this program's records, and
// where it stands: what a teacher looks for in the file. The window puts it
// into words.
struct RowFault {
    enum class Kind {
        Cut,          // the source ends inside it, with no line end (a crash, a pulled plug)
        StrayQuote,   // a double quote or a carriage return inside a field that is not quoted
        AfterQuote,   // something other than a comma or the line end after a quoted field's closing quote
        FieldCount,   // `fields` fields, not the header's
        FieldUnread,  // the field of `column` is out of its range or shape
    };

    Kind kind = Kind::Cut;
    // The row's first line in a file, the header's being line 1; a server's
    // row has none (0).
    qint64 line = 0;
    int fields = 0;
    RecordColumn column = RecordColumn::Ended;
};

}  // namespace records
