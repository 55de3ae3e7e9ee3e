// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words/name_words.h"

#include "records/name_problem.h"

// Turns the reason a name or number was refused into one translatable sentence. With no default
// label, a compiler's switch warning can point out a reason added later; a value outside the cases
// gives an empty string.
QString NameWords::problem(records::NameProblem problem)
{
    switch (problem) {
    case records::NameProblem::ControlCharacter:
        return tr("姓名或編號不能有換行、定位字元或其他控制字元。");
    case records::NameProblem::DirectionControl:
        return tr("姓名或編號不能有改變文字方向的控制字元。");
    case records::NameProblem::FormatCharacter:
        return tr("姓名或編號不能有零寬度空白、連接字元等看不見的格式字元，否則看起來一樣的名字其實不同。");
    case records::NameProblem::Empty:
        return tr("請輸入姓名或編號，不能是空的。");
    case records::NameProblem::OnlyMarks:
        return tr("姓名或編號只有組合用的附加符號（例如聲調、重音符號），沒有可以附著的字，請重新輸入。");
    }
    return QString();
}
