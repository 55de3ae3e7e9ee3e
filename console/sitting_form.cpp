// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/sitting_form.h"

#include "exam/passage_reader.h"
#include "fonts/fonts.h"
#include "words/passage_words.h"
#include "words/sitting_words.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A roster is a class's list: anything far larger is not one.
constexpr qint64 largestRoster = 4 * 1024 * 1024;

}  // namespace

// Every widget has the dialog as its parent, directly or once its layout is installed, so the
// dialog deletes them.
SittingForm::SittingForm(QWidget* parent)
    : QDialog(parent), name_(new QLineEdit(this)), room_(new QLineEdit(this)), passage_(new QLineEdit(this)),
      rosterFile_(new QLineEdit(this)), sameStretch_(new QCheckBox(tr("全場同一段題目(&S)"), this)),
      problems_(new QPlainTextEdit(this))
{
    setWindowTitle(tr("新場次"));
    auto* form = new QFormLayout;
    // The field goes into the row before the button; the buddy loop below relies on finding it at
    // index 0.
    const auto fileRow = [this](QLineEdit* field, const QString& button, const QString& title, const QString& filter) {
        auto* row = new QHBoxLayout;
        row->addWidget(field, 1);
        auto* browse = new QPushButton(button, this);
        browse->setAccessibleName(title);
        // Title and filter are captured by value, because the references fileRow was given are
        // gone by the time the button is clicked.
        connect(browse, &QPushButton::clicked, this,
                [this, field, title, filter] { this->browse(field, title, filter); });
        row->addWidget(browse);
        return row;
    };
    name_->setAccessibleName(tr("場次名稱"));
    room_->setAccessibleName(tr("考場"));
    passage_->setAccessibleName(tr("題目檔"));
    rosterFile_->setAccessibleName(tr("名單檔"));
    form->addRow(tr("場次名稱(&N)："), name_);
    form->addRow(tr("考場(&R)："), room_);
    form->addRow(tr("題目檔(&P)："),
                 fileRow(passage_, tr("選擇…"), tr("選擇題目檔"), tr("題目檔 (*.txt);;所有檔案 (*)")));
    form->addRow(tr("名單(&L)："), fileRow(rosterFile_, tr("選擇…"), tr("選擇名單檔（准考證號,姓名）"),
                                           tr("CSV 檔 (*.csv);;所有檔案 (*)")));
    form->addRow(QString(), sameStretch_);
    // Every label's buddy is its field, so that its mnemonic reaches it.
    for (int row = 0; row < form->rowCount(); ++row) {
        // The check box's row has no label and so no item in the label role; its mnemonic is in
        // its own caption.
        auto* label = qobject_cast<QLabel*>(
            form->itemAt(row, QFormLayout::LabelRole) ? form->itemAt(row, QFormLayout::LabelRole)->widget() : nullptr);
        if (label == nullptr)
            continue;
        QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        // A file row holds a layout instead of a widget, and the layout's first item is the line
        // edit.
        QWidget* buddy = field->widget() ? field->widget() : field->layout()->itemAt(0)->widget();
        label->setBuddy(buddy);
    }
    problems_->setReadOnly(true);
    problems_->setAccessibleName(tr("問題"));
    problems_->setPlaceholderText(tr("題目檔和名單檔有問題時，每一個都列在這裡。"));
    problems_->setTabChangesFocus(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("建立"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    // Goes to the accept() below and not straight to QDialog's, so the OK button cannot close the
    // form before the checks have passed.
    connect(buttons, &QDialogButtonBox::accepted, this, &SittingForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SittingForm::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problems_, 1);
    layout->addWidget(buttons);
    resize(640, 420);
}

void SittingForm::browse(QLineEdit* field, const QString& title, const QString& filter)
{
    // Opens at the path already in the field. Cancelling gives an empty path, and the field then
    // keeps its text.
    const QString path = QFileDialog::getOpenFileName(this, title, field->text(), filter);
    if (!path.isEmpty())
        field->setText(path);
}

// The text box is the only store of the problems, so they stay until the next accept() replaces
// them.
QString SittingForm::problems() const { return problems_->toPlainText(); }

// Adds at most one problem, the one the reader stopped at, and writes to plan_ only on success.
// The reader has to hold a problem whenever it returns no passage, as it is dereferenced
// unchecked.
bool SittingForm::readPassage(QStringList& problems)
{
    exam::PassageReader reader(passage_->text(), &canDraw);
    const std::optional<QString> passage = reader.readPassage();
    if (!passage) {
        problems.append(PassageWords::problem(*reader.problem()));
        return false;
    }
    plan_.passagePath = reader.path();
    plan_.passage = *passage;
    return true;
}

bool SittingForm::readRoster(QStringList& problems)
{
    // Emptied before anything can fail, so a refused file never leaves the roster of an earlier
    // try behind.
    roster_.clear();
    if (rosterFile_->text().isEmpty()) {
        problems.append(tr("要有名單檔：准考證號和姓名兩欄的 CSV 檔。"));
        return false;
    }
    QFile file(rosterFile_->text());
    if (!file.open(QIODevice::ReadOnly)) {
        problems.append(SittingWords::rosterUnreadable(file.fileName(), file.errorString()));
        return false;
    }
    // Looked at before readAll(), so an oversized file is not loaded into memory. A file of
    // exactly 4 * 1024 * 1024 = 4194304 bytes still passes.
    if (file.size() > largestRoster) {
        problems.append(tr("名單檔 %1 太大，不像一份名單。").arg(file.fileName()));
        return false;
    }
    const records::Roster roster = records::readRoster(file.readAll());
    // Every fault is listed, so the file can be put right in one go, but a single one refuses the
    // whole roster: no part of it is kept.
    for (const records::RosterFault& fault : roster.faults)
        problems.append(SittingWords::rosterFault(file.fileName(), fault));
    if (!roster.faults.isEmpty())
        return false;
    roster_ = roster.entries;
    return true;
}

void SittingForm::accept()
{
    QStringList problems;
    // Starts from an empty plan, so nothing from an earlier try is carried over.
    plan_ = {};
    plan_.name = name_->text().trimmed();
    plan_.room = room_->text().trimmed();
    plan_.sameStretch = sameStretch_->isChecked();
    if (plan_.name.isEmpty())
        problems.append(tr("場次要有名稱。"));
    // Both files are read before either result is tested, so one press of the button shows the
    // problems of both, along with a missing name.
    const bool passage = readPassage(problems);
    const bool roster = readRoster(problems);
    // Set even when there are none, which clears the list of the last try.
    problems_->setPlainText(problems.join(u'\n'));
    if (!problems.isEmpty() || !passage || !roster) {
        // The focus goes to the list so that a keyboard or screen reader user lands on what has to
        // be put right; the dialog stays open.
        problems_->setFocus();
        return;
    }
    QDialog::accept();
}
