// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "plugins/plugin_problem.h"
#include "system/file_kind.h"

#include <QString>

#include <chrono>

namespace records {

// Why records cannot go where they are to go, or that the file they go to
// is not the one checked: what went wrong and the few values a report of it
// names. The window puts it into words.
struct RecordProblem {
    enum class Kind {
        NoPath,            // no results file named
        NotAFile,          // a folder, a FIFO, a device...: fileKind
        NoFolder,          // the folder it is to be made in cannot be found: folder, error (stat(2)'s)
        DanglingLink,      // a symbolic link to a file that does not exist: linkTarget
        FolderNotAFolder,  // what it is to be made in is no folder: folder
        Unopenable,        // open(2) refused: error
        Unstatable,        // stat(2) or fstat(2) refused: error
        ForeignFile,       // it does not open with this program's header line
        EarlierVersion,    // it opens with the header of an earlier version, with fewer columns
        ForeignSwappedIn,  // another file at the path since the check, not opening with this program's header
        LockNotPermitted,  // no right to make the lock file in folder: lockFile, error
        LockUnmade,        // the lock file could not be made in folder otherwise: lockFile, error
        LockHeld,          // another live program kept lockFile for `waited`: its holder
        WriteFailed,       // write(2), ftruncate(2) or close(2) refused: error
        SyncFailed,        // fsync(2) refused: error
        EndUnreadable,     // the file's end could not be read: error
        // Not failures: the row went in, but into another file than the one
        // checked, so the rows before it are not where they were.
        RemovedSinceCheck,   // no file at the path since the check: made anew
        ReplacedSinceCheck,  // another file (device, inode) at the path since the check
        // A PostgreSQL server's: path is the URI as given, server its host, port and database.
        NoServerPlugin,  // the PostgreSQL plug-in cannot be used: plugin
        BadUri,          // libpq cannot read the URI: detail
        PasswordInUri,   // the URI holds a password, which belongs in a passfile
        UnknownHost,     // the server's host name does not resolve: server
        Unreachable,     // no connection to server (refused, no route): detail; none made in `waited`: no detail
        NoPassword,      // the server asks a password and no passfile holds one: user
        WrongPassword,   // the server refused the password of user
        ServerRefused,   // the server refused the login otherwise (no such database...): detail
        NoTable,         // no table exam_results on server
        MissingColumn,   // the table lacks a column the records fill: detail, the server's words
        NotWriter,       // user may not insert into the columns `detail` lists (empty: any): not in kestrand_writer
        Unprotected,     // user may also change or remove rows (UPDATE, DELETE or TRUNCATE): the table is open
        InsertFailed,    // the server did not take a record: detail
        // A sitting's server refused a result for good (sent again, it is
        // refused again): detail its reason, as the server names it (late,
        // score, ...). The record is set aside, never tried again.
        ResultRefused,
        NoAnswer,        // server, connected, did not answer within `waited`: the connection is dropped
        KeptUnreadable,  // a row the spool kept is not one whole row of this program's
        OtherResults,    // kept for path, which this run does not write to: detail its own results (empty: none)
        // Reading a results source back (a summary, a slip).
        SourceUnreadable,  // open(2), fstat(2) or read(2) refused: error
        SourceNotAFile,    // a folder, a FIFO, a device...: fileKind
        SourceForeign,     // it does not open with this program's header line
        SourceEarlier,     // it opens with the header of an earlier version, with fewer columns
        NotReader,         // user may not read the table (a lab's writer login): detail
        SelectFailed,      // the server did not give the table's rows otherwise: detail
        // Either kind of sink's.
        GivenUp,  // the program stopped waiting for path (it is closing): RecordSink::giveUp()
    };

    // Who holds a lock file, as it says itself.
    struct LockHolder {
        QString host{};
        QString program{};
        qint64 pid = 0;
    };

    // The kinds by what they are of, as a report words them.
    enum class Family {
        ResultsFile,  // a results file or its lock, as records are written
        Server,       // a PostgreSQL server or its URI, written to or read
        Source,       // a results file read back
        Delivery,     // either sink's, as a record is handed over
    };
    Family family() const;
    // Whether the record it befell is refused for good, not to be tried again.
    bool isFinal() const { return kind == Kind::ResultRefused; }

    Kind kind = Kind::NoPath;
    QString path{};  // the results file
    int error = 0;   // errno of the call that failed; 0 when none says more
    sys::FileKind fileKind = sys::FileKind::Regular;
    QString folder{};
    QString lockFile{};
    QString linkTarget{};
    LockHolder holder{};
    std::chrono::milliseconds waited{0};
    QString server{};
    QString user{};
    QString detail{};  // the server's or libpq's own words
    plugins::PluginProblem plugin{};
};

}  // namespace records
