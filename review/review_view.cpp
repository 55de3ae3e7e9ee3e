// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "review/review_view.h"

#include "fonts/fonts.h"
#include "review/code_choice.h"
#include "review/review_model.h"
#include "words/code_words.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

using input_codes::CodeKind;

// Builds a panel of heading, note, one check box per input code and the table of missed
// characters, all fed through one ReviewModel. Toggling a box runs chooseCodes(), which gives the
// new set to the model and stores it for later views. setMissed() and clear() swap the rows and
// keep the note and the table's accessible description the same text.
ReviewView::ReviewView(const QString& heading, const QString& empty, QWidget* parent)
    : QWidget(parent), model_(new ReviewModel(this)), headingText_(heading)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    heading_ = new QLabel(heading, this);
    heading_->setObjectName(QStringLiteral("reviewHeading"));
    heading_->setFont(designFont(16, true));
    layout->addWidget(heading_);
    note_ = new QLabel(empty, this);
    note_->setObjectName(QStringLiteral("reviewNote"));
    note_->setWordWrap(true);
    layout->addWidget(note_);

    auto* codes = new QHBoxLayout;
    codes->addWidget(new QLabel(tr("顯示輸入碼："), this));
    const QList<CodeKind> chosen = CodeChoice::remembered();
    // Box i stands for allCodeKinds[i]; chooseCodes() relies on this pairing to turn boxes back
    // into kinds.
    for (std::size_t i = 0; i < codeBoxes_.size(); ++i) {
        const CodeKind kind = input_codes::allCodeKinds[i];
        auto* box = new QCheckBox(CodeWords::name(kind), this);
        box->setObjectName(QStringLiteral("code ") + CodeChoice::key(kind));
        box->setAccessibleName(tr("顯示%1").arg(CodeWords::name(kind)));
        // The state is set before the signal is connected. The other way round, restoring a tick
        // would run chooseCodes() while later boxes are not yet in codeBoxes_.
        box->setChecked(chosen.contains(kind));
        connect(box, &QCheckBox::toggled, this, &ReviewView::chooseCodes);
        codes->addWidget(box);
        codeBoxes_[i] = box;
    }
    codes->addStretch();
    layout->addLayout(codes);

    // Restoring the ticks called no slot, so the model is given the remembered kinds directly.
    model_->setCodeKinds(chosen);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("reviewTable"));
    table_->setModel(model_);
    table_->setAccessibleName(heading);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab then moves on to the next widget rather than from cell to cell; the arrow keys still
    // move within the table.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Narrow enough for the three codes shown by default beside the board
    // on a screen of 1366 pixels.
    table_->horizontalHeader()->setMinimumSectionSize(24);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setFont(designFont(12));
    layout->addWidget(table_, 1);
}

void ReviewView::setMissed(QList<practice::MissedCharacter> missed)
{
    // The count is taken first, as the list is moved into the model on the next line.
    const qsizetype count = missed.size();
    model_->setMissed(std::move(missed));
    note_->setText(count == 0 ? tr("沒有錯字，全部正確。") : tr("錯了 %1 個不同的字：").arg(count));
    table_->setAccessibleDescription(note_->text());
    // The reset in the model cleared the current cell. The first one is chosen because its
    // accessible text describes the whole row; an empty table has no cell to choose.
    if (count > 0)
        table_->setCurrentIndex(model_->index(0, ReviewModel::Character));
}

void ReviewView::clear(const QString& empty)
{
    // Passing an empty list to setMissed() would announce that everything was correct, so the rows
    // are emptied here and the caller's text is shown instead.
    model_->setMissed({});
    note_->setText(empty);
    table_->setAccessibleDescription(empty);
}

void ReviewView::chooseCodes()
{
    // The list is rebuilt from all the boxes, so the columns follow the order of allCodeKinds, not
    // the order of the clicks. With no box ticked it is empty and only the fixed columns remain.
    QList<CodeKind> kinds;
    for (std::size_t i = 0; i < codeBoxes_.size(); ++i) {
        if (codeBoxes_[i]->isChecked())
            kinds.append(input_codes::allCodeKinds[i]);
    }
    model_->setCodeKinds(kinds);
    CodeChoice::remember(kinds);
}
