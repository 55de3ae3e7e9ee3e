// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/sign_in_dialog.h"

#include "records/name_problem.h"
#include "window/announcer.h"
#include "words/name_words.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;

SignInDialog::SignInDialog(const QString& candidate, const QString& seat, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Kestrand — 應試者簽到"));
    intro_ = new QLabel(tr("請輸入你的姓名或編號，再按 Enter。"), this);
    intro_->setWordWrap(true);

    name_ = new QLineEdit(candidate, this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setAccessibleName(tr("姓名或編號"));
    seatLine_ = tr("座位：%1").arg(seat);
    name_->setAccessibleDescription(seatLine_);

    // Read-only but in the focus order, so that the keyboard reaches it and a
    // screen reader reads it.
    auto* seatBox = new QLineEdit(seat, this);
    seatBox->setObjectName(QStringLiteral("seat"));
    seatBox->setReadOnly(true);
    seatBox->setAccessibleName(tr("座位"));

    refusal_ = new QLabel(this);
    refusal_->setObjectName(QStringLiteral("refusal"));
    refusal_->setWordWrap(true);
    QPalette palette = refusal_->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    refusal_->setPalette(palette);
    refusal_->hide();

    announcer_ = new Announcer(this);
    announcer_->setObjectName(QStringLiteral("announcer"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("確定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SignInDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SignInDialog::reject);

    auto* form = new QFormLayout;
    nameLabel_ = new QLabel(tr("姓名或編號："), this);
    nameLabel_->setBuddy(name_);
    form->addRow(nameLabel_, name_);
    form->addRow(tr("座位："), seatBox);
    // Wide enough for a refusal in a line or two; the dialog grows to show it whole.
    const int width = fontMetrics().horizontalAdvance(u'中') * 24;
    intro_->setFixedWidth(width);
    refusal_->setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(intro_);
    layout->addLayout(form);
    layout->addWidget(refusal_);
    layout->addWidget(buttons);

    // Enter anywhere clicks 確定, Tab goes from the name to the seat and the buttons.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    setTabOrder(name_, seatBox);
    setTabOrder(seatBox, buttons);
    name_->setFocus();
    name_->selectAll();
}

void SignInDialog::setNumberCheck(NumberCheck check)
{
    check_ = std::move(check);
    intro_->setText(tr("請輸入你的准考證號，再按 Enter。"));
    nameLabel_->setText(tr("准考證號："));
    name_->setAccessibleName(tr("准考證號"));
}

void SignInDialog::accept()
{
    if (const std::optional<records::NameProblem> problem = records::nameProblem(name_->text()))
        return refuse(NameWords::problem(*problem));
    const QString given = name_->text().trimmed();
    if (check_) {
        if (const std::optional<QString> refusal = check_(given))
            return refuse(*refusal);
    }
    candidate_ = given;
    QDialog::accept();
}

void SignInDialog::refuse(const QString& refusal)
{
    refusal_->setText(refusal);
    refusal_->show();
    // Said at once, with the focus left in the field; and kept in its
    // description for when the candidate comes back to it.
    name_->setAccessibleDescription(refusal + u' ' + seatLine_);
    announcer_->announce(refusal, 0ms);
    name_->setFocus();
    name_->selectAll();
}
