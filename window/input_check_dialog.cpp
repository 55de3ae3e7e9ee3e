// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/input_check_dialog.h"

#include "window/announcer.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace {

// Not translated: what is typed to show that a Chinese input method works,
// in whatever language the dialog asks for it.
const QString asked = QStringLiteral("中文");

bool hasLatinLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

}  // namespace

InputCheckDialog::InputCheckDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Kestrand — 檢查輸入法"));
    auto* ask = new QLabel(tr("請輸入「中文」"), this);

    field_ = new AnswerCell(0, *this, this);
    field_->setObjectName(QStringLiteral("field"));
    ask->setBuddy(field_);
    field_->setAccessibleName(tr("請輸入「中文」"));
    field_->setAccessibleDescription(tr("用中文輸入法打出這兩個字，才能開始測驗。"));

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("hint"));
    hint_->setWordWrap(true);
    hint_->hide();

    announcer_ = new Announcer(this);
    announcer_->setObjectName(QStringLiteral("announcer"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(tr("取消"));
    // Enter in the field must not click it: a dialog's first button is its
    // default otherwise.
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &InputCheckDialog::reject);

    // Wide enough for a hint in a few lines; the dialog grows to show it whole.
    const int width = fontMetrics().horizontalAdvance(asked) * 12;
    field_->setFixedWidth(width);
    hint_->setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(ask);
    layout->addWidget(field_);
    layout->addWidget(hint_);
    layout->addWidget(buttons);
    field_->setFocus();
}

void InputCheckDialog::keyPressed(AnswerCell& cell, QKeyEvent* event)
{
    cell.editKey(event);
    // A letter that reaches the field as a key went past the input method:
    // it is off, or in its Latin mode.
    if (hasLatinLetter(cell.text()))
        showHint(tr("打出來的是英文字母：中文輸入法還沒有開啟。請先開啟輸入法，再輸入「中文」。"
                    "Fcitx 5 通常按 Ctrl+空白鍵，IBus 通常按 Super+空白鍵或 Ctrl+空白鍵。"));
}

void InputCheckDialog::inputMethodReceived(AnswerCell& cell, QInputMethodEvent* event)
{
    cell.removeReplaced(event->replacementStart(), event->replacementLength());
    if (!event->commitString().isEmpty())
        cell.insertCommitted(event->commitString());
    cell.showPreedit(event->preeditString(), event->attributes());
    event->accept();
    // The cell's text is the committed text alone; a composition shows beside it.
    if (!passed_ && cell.text().contains(asked)) {
        passed_ = true;
        emit passed();
        // Closed once the input method's event has been handled whole.
        QMetaObject::invokeMethod(this, &InputCheckDialog::accept, Qt::QueuedConnection);
    }
}

// The only field: a click need not keep the focus from moving as the board's
// cells do, where it would commit a composition into another cell.
void InputCheckDialog::pressed(AnswerCell& cell) { cell.setFocus(Qt::MouseFocusReason); }

// A composition open as Tab leaves the field is committed into it, or
// dropped, by the input method: either way the field holds what it holds.
void InputCheckDialog::leaving(AnswerCell&) {}

void InputCheckDialog::pasteRefused(AnswerCell&) { showHint(tr("不能貼上：請用中文輸入法打出「中文」。")); }

void InputCheckDialog::accessibleWriteRefused(AnswerCell&)
{
    showHint(tr("不能經輔助功能寫入：請用中文輸入法打出「中文」。"));
}

void InputCheckDialog::showHint(const QString& hint)
{
    if (hint_->text() == hint && !hint_->isHidden())
        return;
    hint_->setText(hint);
    hint_->show();
    field_->setAccessibleDescription(hint);
    announcer_->announce(hint, 0ms);
}
