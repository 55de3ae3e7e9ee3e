// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "review/review_model.h"

#include "fonts/fonts.h"
#include "input_codes/input_codes.h"
#include "words/code_words.h"

using input_codes::CodeKind;

// Presents missed characters as a read-only table whose last columns depend on the chosen code
// kinds. The two setters replace the rows or the kinds inside a model reset, and the views then
// ask again for counts, headers and cells. The cells and the spoken row text share typedInstead()
// and the same test for ideographs, so what is shown and what is read aloud agree.
ReviewModel::ReviewModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReviewModel::setMissed(QList<practice::MissedCharacter> missed)
{
    beginResetModel();
    missed_ = std::move(missed);
    endResetModel();
}

void ReviewModel::setCodeKinds(QList<CodeKind> kinds)
{
    // A change of kinds alters the number of columns and their meaning, so the whole model is
    // reset.
    beginResetModel();
    kinds_ = std::move(kinds);
    endResetModel();
}

QString ReviewModel::typedInstead(const practice::MissedCharacter& missed)
{
    QStringList parts;
    for (const QString& typed : missed.typed)
        parts.append(tr("「%1」").arg(typed));
    // Blanks come last, with a number only from two up: wrong answers 他 and 她 with 2 blanks give
    // 「他」、「她」、空白 2 次, and a single blank gives just 空白.
    if (missed.blanks > 0)
        parts.append(missed.blanks == 1 ? tr("空白") : tr("空白 %1 次").arg(missed.blanks));
    return parts.join(tr("、"));
}

QString ReviewModel::rowText(int row) const
{
    // The row must exist: it is not checked here, and data() calls this only after its own check.
    const practice::MissedCharacter& missed = missed_[row];
    QStringList parts{tr("%1，錯 %2 次，打成 %3").arg(missed.character).arg(missed.times).arg(typedInstead(missed))};
    // Anything but an ideograph ends the sentence here, before a code is looked up.
    if (!input_codes::InputCodes::isIdeograph(missed.character.unicode())) {
        parts.append(tr("不是漢字，沒有輸入碼"));
        return parts.join(tr("，"));
    }
    const input_codes::CharacterCodes codes = input_codes::InputCodes::of(missed.character.unicode());
    for (const CodeKind kind : kinds_)
        parts.append(CodeWords::name(kind) + u' ' + CodeWords::value(kind, codes));
    return parts.join(tr("，"));
}

// The table is flat: a valid parent is a cell, and cells have no children.
int ReviewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(missed_.size()); }

int ReviewModel::columnCount(const QModelIndex& parent) const
{
    // FirstCode is 3, so two chosen kinds make 5 columns, and column 4 shows kinds_[4 - 3], the
    // second kind.
    return parent.isValid() ? 0 : FirstCode + int(kinds_.size());
}

QVariant ReviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= missed_.size())
        return QVariant();
    const practice::MissedCharacter& missed = missed_[index.row()];
    // Only the first column answers with the whole row; for the others this role falls through to
    // the empty value below.
    if (role == Qt::AccessibleTextRole && index.column() == Character)
        return rowText(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() == Times ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role == Qt::FontRole) {
        // The character missed is what the row is about; and the face draws
        // its 注音 symbols smaller than its ideographs, too small at the
        // table's size to tell the tones apart.
        if (index.column() == Character)
            return designFont(20);
        // The column is tested first because the subtraction would give a negative index for the
        // fixed columns.
        if (index.column() >= FirstCode && kinds_[index.column() - FirstCode] == CodeKind::Zhuyin)
            return designFont(17);
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case Character:
        return QString(missed.character);
    case Times:
        return missed.times;
    case Typed:
        return typedInstead(missed);
    // Every column from FirstCode on lands here, its kind found by its distance from FirstCode.
    default:
        // A punctuation mark has no code of its own: it is typed through the
        // input method's symbols, and 無 would say the data lacks one.
        if (!input_codes::InputCodes::isIdeograph(missed.character.unicode()))
            return tr("不是漢字");
        return CodeWords::value(kinds_[index.column() - FirstCode],
                                input_codes::InputCodes::of(missed.character.unicode()));
    }
}

QVariant ReviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case Character:
        return tr("字");
    case Times:
        return tr("次數");
    case Typed:
        return tr("打成");
    default:
        // A section beyond the chosen kinds gets an empty value instead of an index past the end
        // of the list.
        return section - FirstCode < kinds_.size() ? CodeWords::name(kinds_[section - FirstCode]) : QVariant();
    }
}
