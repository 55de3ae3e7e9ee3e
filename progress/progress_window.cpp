// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "progress/progress_window.h"

#include "exam/scoring.h"
#include "fonts/fonts.h"
#include "practice/missed_characters.h"
#include "practice/progress_figures.h"
#include "review/review_view.h"
#include "summary/candidate_speeds.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSet>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

// Turns a fixed list of practice runs into figures, a speed display and a list of missed
// characters, recomputed whenever the passage or either date changes. The constructor derives the
// filter choices from the runs, builds the widgets, and connects the filters last. refilter() then
// gathers pointers to the admitted runs and hands that one list to all three displays, so they
// agree on what is shown. Those pointers lead into runs_, which is not altered after construction.
ProgressWindow::ProgressWindow(QList<records::ExamRecord> runs, const QString& source, const QStringList& notes,
                               QWidget* parent)
    : QWidget(parent), runs_(std::move(runs))
{
    setWindowTitle(tr("Kestrand 練習進度 — %1").arg(source));
    setFont(designFont(14));

    auto* filters = new QHBoxLayout;
    passage_ = new QComboBox(this);
    passage_->setObjectName(QStringLiteral("passage"));
    passage_->addItem(tr("全部題目"), QString());
    QStringList passages;
    QDate first;
    QDate last;
    for (const records::ExamRecord& run : runs_) {
        if (!passages.contains(run.passagePath))
            passages.append(run.passagePath);
        // Days are local: a run started at 23:30 UTC on 1 March belongs to 2 March on a machine at
        // UTC+8.
        const QDate day = run.started.toLocalTime().date();
        // A null date means no run has been seen yet. It must be tested for, since a null QDate
        // sorts before every valid one and std::min would keep it.
        first = first.isNull() ? day : std::min(first, day);
        last = last.isNull() ? day : std::max(last, day);
    }
    // Only the file name is shown, but the whole path is the item's data, so passages of the same
    // name in different folders remain separate choices.
    for (const QString& passage : passages)
        passage_->addItem(QFileInfo(passage).fileName(), passage);
    // The range starts out spanning the first to the last run; without runs both ends are today.
    from_ = new QDateEdit(first.isNull() ? QDate::currentDate() : first, this);
    from_->setObjectName(QStringLiteral("from"));
    to_ = new QDateEdit(last.isNull() ? QDate::currentDate() : last, this);
    to_->setObjectName(QStringLiteral("to"));
    for (QDateEdit* edit : {from_, to_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto* passageLabel = new QLabel(tr("題目(&P)："), this);
    passageLabel->setBuddy(passage_);
    auto* fromLabel = new QLabel(tr("從(&F)："), this);
    fromLabel->setBuddy(from_);
    auto* toLabel = new QLabel(tr("到(&T)："), this);
    toLabel->setBuddy(to_);
    filters->addWidget(passageLabel);
    filters->addWidget(passage_, 1);
    filters->addWidget(fromLabel);
    filters->addWidget(from_);
    filters->addWidget(toLabel);
    filters->addWidget(to_);

    figures_ = new QLabel(this);
    figures_->setObjectName(QStringLiteral("figures"));
    figures_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Has to follow setTextInteractionFlags(), which sets a focus policy of its own that would
    // leave the label out of the Tab order.
    figures_->setFocusPolicy(Qt::StrongFocus);
    figures_->setAccessibleName(tr("練習成績"));
    speeds_ = new CandidateSpeeds(this);
    speeds_->setObjectName(QStringLiteral("speeds"));
    mostMissed_ = new ReviewView(tr("最常錯的字"), QString(), this);
    mostMissed_->setObjectName(QStringLiteral("mostMissed"));

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(QMargins());
    leftLayout->addLayout(filters);
    if (!notes.isEmpty()) {
        auto* noteLabel = new QLabel(notes.join(u'\n'), left);
        noteLabel->setObjectName(QStringLiteral("notes"));
        noteLabel->setWordWrap(true);
        leftLayout->addWidget(noteLabel);
    }
    leftLayout->addWidget(figures_);
    leftLayout->addWidget(speeds_, 1);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(mostMissed_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Connected only now because adding the first item to the combo box already changes its index:
    // an earlier connection would run refilter() before the other widgets exist.
    connect(passage_, &QComboBox::currentIndexChanged, this, &ProgressWindow::refilter);
    connect(from_, &QDateEdit::dateChanged, this, &ProgressWindow::refilter);
    connect(to_, &QDateEdit::dateChanged, this, &ProgressWindow::refilter);
    // No filter has signalled since the connections were made, so the first fill is asked for
    // here.
    refilter();
}

void ProgressWindow::refilter()
{
    const practice::HistoryFilter filter{passage_->currentData().toString(), from_->date(), to_->date()};
    QList<const records::ExamRecord*> shown;
    // By reference, as the addresses are kept: a copy would leave `shown` pointing at a dead loop
    // variable.
    for (const records::ExamRecord& run : runs_) {
        if (filter.admits(run))
            shown.append(&run);
    }
    const practice::ProgressFigures figures = practice::progressFigures(shown);
    const QLocale locale;
    QStringList lines{tr("練習 %1 次，完成 %2 次").arg(figures.runs).arg(figures.completed)};
    lines.append(figures.best ? tr("最佳速度：每分鐘 %1 字").arg(*figures.best) : tr("最佳速度：沒有完成的練習"));
    lines.append(figures.recentMedian
                     ? tr("最近十次的速度中位數：每分鐘 %1 字").arg(locale.toString(*figures.recentMedian, 'f', 1))
                     : tr("最近十次的速度中位數：沒有"));
    // Passes are set against the completed runs, not against all the runs admitted.
    lines.append(tr("合格標準：每分鐘 %1 字；達到 %2 次，共 %3 次")
                     .arg(exam::passSpeed)
                     .arg(figures.passed)
                     .arg(figures.completed));
    figures_->setText(lines.join(u'\n'));
    // The same lines as on screen, joined by a punctuation mark instead of line breaks for
    // assistive technology.
    figures_->setAccessibleDescription(lines.join(tr("；")));
    speeds_->setRuns(shown, tr("這段時間沒有完成的練習"), tr("每次練習的速度（%1 次）"));
    const QList<practice::MissedCharacter> missed = practice::mostMissed(shown, mostMissedShown);
    if (missed.isEmpty())
        mostMissed_->clear(tr("這段時間的練習沒有錯字。"));
    else
        mostMissed_->setMissed(missed);
}
