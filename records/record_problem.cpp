// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/record_problem.h"

namespace records {

// Sorts a problem's kind into the family whose wording a report uses, from the kind alone; the
// other fields play no part.
RecordProblem::Family RecordProblem::family() const
{
    // Each enumerator is listed and there is no default, so a compiler that checks switches over
    // enums can point out a kind added without a family.
    switch (kind) {
    case Kind::NoPath:
    case Kind::NotAFile:
    case Kind::NoFolder:
    case Kind::DanglingLink:
    case Kind::FolderNotAFolder:
    case Kind::Unopenable:
    case Kind::Unstatable:
    case Kind::ForeignFile:
    case Kind::EarlierVersion:
    case Kind::ForeignSwappedIn:
    case Kind::LockNotPermitted:
    case Kind::LockUnmade:
    case Kind::LockHeld:
    case Kind::WriteFailed:
    case Kind::SyncFailed:
    case Kind::EndUnreadable:
    case Kind::RemovedSinceCheck:
    case Kind::ReplacedSinceCheck:
        return Family::ResultsFile;
    case Kind::NoServerPlugin:
    case Kind::BadUri:
    case Kind::PasswordInUri:
    case Kind::UnknownHost:
    case Kind::Unreachable:
    case Kind::NoPassword:
    case Kind::WrongPassword:
    case Kind::ServerRefused:
    case Kind::NoTable:
    case Kind::MissingColumn:
    case Kind::NotWriter:
    case Kind::Unprotected:
    case Kind::InsertFailed:
    case Kind::ResultRefused:
    case Kind::NoAnswer:
    // These two arise when results are read back, yet count as Server: Source holds only the kinds
    // of a results file.
    case Kind::NotReader:
    case Kind::SelectFailed:
        return Family::Server;
    case Kind::SourceUnreadable:
    case Kind::SourceNotAFile:
    case Kind::SourceForeign:
    case Kind::SourceEarlier:
        return Family::Source;
    case Kind::KeptUnreadable:
    case Kind::OtherResults:
    case Kind::GivenUp:
        return Family::Delivery;
    }
    // Reached only if kind holds a value that is no enumerator; without it the function would end
    // without returning a value.
    return Family::ResultsFile;
}

}  // namespace records
