// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class Announcer;

// Before the first exam: asks for the candidate's name or number, which then
// goes where --candidate goes (the window title, every record), and shows the
// seat. A name is refused as the command line refuses one, in words beside
// the field that a screen reader hears too, and the dialog stays. Enter
// accepts, Escape cancels. Its parts carry object names ("name", "seat",
// "refusal", "announcer") by which tests find them.
class SignInDialog : public QDialog {
    Q_OBJECT
public:
    // `candidate` is a name given already (--candidate, the configuration),
    // filled in to be confirmed or corrected.
    SignInDialog(const QString& candidate, const QString& seat, QWidget* parent = nullptr);

    // The name accepted, trimmed as the command line trims it.
    QString candidate() const { return candidate_; }

    // In a sitting: the candidate gives the 准考證號, which `check` looks up
    // on the sitting's roster (and signs in): nothing when it is taken, else
    // why not, in words, shown as a name's refusal is and the dialog staying.
    using NumberCheck = std::function<std::optional<QString>(const QString& number)>;
    void setNumberCheck(NumberCheck check);

    void accept() override;

private:
    void refuse(const QString& refusal);

    QLabel* intro_;
    QLabel* nameLabel_;
    NumberCheck check_;
    QLineEdit* name_;
    QLabel* refusal_;
    Announcer* announcer_;
    QString seatLine_;  // the name field's description, so that a screen reader says the seat with it
    QString candidate_;
};
