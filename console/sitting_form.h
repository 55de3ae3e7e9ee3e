// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/roster.h"
#include "records/sitting_plan.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// A new sitting as the invigilator fills it in: its name, the room, the
// passage file (read as an exam's start reads it, so refused as --check
// refuses it) and the roster's CSV file (every bad line named), and whether
// the whole room is dealt one stretch. Accepted only when both files can
// be used; plan() and roster() are then what the server is to be given.
class SittingForm : public QDialog {
    Q_OBJECT

public:
    explicit SittingForm(QWidget* parent = nullptr);

    const records::SittingPlan& plan() const { return plan_; }
    const QList<records::RosterEntry>& roster() const { return roster_; }
    // What was found wrong at the last try, a line each; empty when none.
    QString problems() const;

    void accept() override;

private:
    void browse(QLineEdit* field, const QString& title, const QString& filter);
    bool readPassage(QStringList& problems);
    bool readRoster(QStringList& problems);

    QLineEdit* name_;
    QLineEdit* room_;
    QLineEdit* passage_;
    QLineEdit* rosterFile_;
    QCheckBox* sameStretch_;
    QPlainTextEdit* problems_;
    records::SittingPlan plan_;
    QList<records::RosterEntry> roster_;
};
