// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"

#include <QCommandLineParser>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The options QGuiApplication, QApplication, QCoreApplication and the xcb
// platform plugin of Qt 6.4 take from argv, with a value or without. They
// are known here only so that they are not refused, nor their values taken
// for a passage; Qt itself acts on them.
// clang-format off
const char* const qtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowicon", "icon", "qwindowtitle", "title", "session", "style", "stylesheet", "display",
    "name", "visual", "qmljsdebugger",
};
const char* const qtFlagOptions[] = {
    "reverse", "testability", "widgetcount", "nograb", "dograb", "qdebug", "qdevel",
};
// clang-format on

CommandLine answer(CommandLine::Action action)
{
    CommandLine line;
    line.action = action;
    return line;
}

CommandLine refuse(QString error)
{
    CommandLine refused = answer(CommandLine::Action::Refuse);
    refused.error = std::move(error);
    return refused;
}

// The unknown option as it was typed, for the message: QCommandLineParser
// reports only its name.
QString typedOption(const QStringList& arguments, const QString& name)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--"_L1)
            break;
        qsizetype start = 0;
        while (start < argument.size() && start < 2 && argument[start] == u'-')
            ++start;
        if (start == 0)
            continue;
        const qsizetype end = argument.indexOf(u'=');
        if (QStringView(argument).mid(start, end < 0 ? -1 : end - start) == name)
            return end < 0 ? argument : argument.left(end);
    }
    return name;
}

// Whether `name` holds a line end or another control character: it goes
// into a window title and a record, where either would break the line.
bool hasControlCharacter(QStringView name)
{
    for (const QChar c : name) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

// Whether `name` holds an embedding, override or isolate: shown in a title
// or a spreadsheet, it would reorder what follows it, so that one name could
// pass for another.
bool hasBidiControl(QStringView name)
{
    for (const QChar c : name) {
        if ((c >= u'\u202A' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069'))
            return true;
    }
    return false;
}

// Whether nothing of `name` would show: spaces, zero-width characters and
// other format characters (U+200B to U+200D, U+2060, U+FEFF among them).
bool allInvisible(QStringView name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Separator_Space || category == QChar::Other_Format;
    });
}

// Why a name given on the command line is refused, or nothing: `whose` and
// `chinese` say whose name it is ("the candidate's name", "應試者名稱").
std::optional<QString> nameRefusal(const QString& name, const QString& whose, const QString& chinese)
{
    if (hasControlCharacter(name))
        return u"%1 holds a line end or a control character (%2不能有換行或控制字元)"_s.arg(whose, chinese);
    if (hasBidiControl(name))
        return u"%1 holds a control character of text direction, which would reorder what follows it "
               u"(%2不能有改變文字方向的控制字元)"_s.arg(whose, chinese);
    if (name.trimmed().isEmpty())
        return u"%1 is empty (%2是空的)"_s.arg(whose, chinese);
    if (allInvisible(name))
        return u"%1 is made only of invisible characters (%2只有看不見的字元)"_s.arg(whose, chinese);
    return std::nullopt;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // -platform is one option, not -p -l -a ...: Qt reads single-dash words
    // whole, so the parser must too.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    const QCommandLineOption version(QStringList{u"v"_s, u"version"_s});
    const QCommandLineOption results(u"results"_s, QString(), u"FILE"_s);
    const QCommandLineOption candidate(u"candidate"_s, QString(), u"NAME"_s);
    const QCommandLineOption seat(u"seat"_s, QString(), u"NAME"_s);
    const QCommandLineOption check(u"check"_s);
    const QCommandLineOption checkResults(u"check-results"_s, QString(), u"FILE"_s);
    parser.addOptions({help, version, results, candidate, seat, check, checkResults});
    for (const char* name : qtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), u"value"_s);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : qtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return refuse(u"unknown option '%1' (沒有這個選項)"_s.arg(typedOption(arguments, unknown.first())));
        // A missing value, or a value given to an option that takes none.
        return refuse(parser.errorText() + u" (命令列有誤)"_s);
    }
    if (parser.isSet(help))
        return answer(CommandLine::Action::Help);
    if (parser.isSet(version))
        return answer(CommandLine::Action::Version);

    CommandLine line;
    const QStringList passages = parser.positionalArguments();
    if (passages.size() > 1)
        return refuse(u"one passage at most, %1 given: '%2' (只能指定一個題目檔)"_s.arg(passages.size())
                          .arg(passages.join("', '"_L1)));
    if (!passages.isEmpty()) {
        if (passages.first().isEmpty())
            return refuse(u"the passage's file name is empty (題目檔名是空的)"_s);
        line.passagePath = passages.first();
    }
    if (parser.isSet(check)) {
        // Only the passage is looked at: an exam's options beside it would
        // be silently ignored.
        if (parser.isSet(results) || parser.isSet(candidate) || parser.isSet(seat))
            return refuse(u"--check takes a passage only, not --results, --candidate or --seat "
                          u"(--check 只檢查題目檔)"_s);
        line.action = CommandLine::Action::Check;
        return line;
    }

    if (parser.isSet(checkResults)) {
        // Only where the records go is looked at, as an exam's start would.
        if (parser.values(checkResults).size() > 1 || parser.isSet(results) || parser.isSet(candidate)
            || parser.isSet(seat) || !passages.isEmpty())
            return refuse(u"--check-results takes one FILE or URI only (--check-results 只檢查成績的去處)"_s);
        line.resultsPath = parser.value(checkResults);
        if (line.resultsPath.isEmpty())
            return refuse(u"--check-results needs a file name or URI (--check-results 後面要有檔名或網址)"_s);
        line.action = CommandLine::Action::CheckResults;
        return line;
    }

    if (parser.values(results).size() > 1)
        return refuse(u"--results given more than once (--results 只能用一次)"_s);
    if (parser.isSet(results)) {
        line.resultsPath = parser.value(results);
        if (line.resultsPath.isEmpty())
            return refuse(u"--results needs a file name (--results 後面要有檔名)"_s);
    }

    if (parser.values(candidate).size() > 1)
        return refuse(u"--candidate given more than once (--candidate 只能用一次)"_s);
    if (parser.isSet(candidate)) {
        const QString name = parser.value(candidate);
        if (const std::optional<QString> refusal = nameRefusal(name, u"the candidate's name"_s, u"應試者名稱"_s))
            return refuse(*refusal);
        line.candidate = name.trimmed();
    }

    if (parser.values(seat).size() > 1)
        return refuse(u"--seat given more than once (--seat 只能用一次)"_s);
    if (parser.isSet(seat)) {
        const QString name = parser.value(seat);
        if (const std::optional<QString> refusal = nameRefusal(name, u"the seat's name"_s, u"座位名稱"_s))
            return refuse(*refusal);
        line.seat = name.trimmed();
    }
    return line;
}

QString helpText()
{
    return uR"(用法 Usage: kestrand [選項 OPTIONS] [題目檔 PASSAGE]
           kestrand --check [題目檔 PASSAGE]

繁體中文打字測驗：從 Big5 題目檔取 150 個字，限時 120 秒輸入。
A timed typing exam for Traditional Chinese: 150 characters of a Big5
passage, typed in 120 seconds.

  PASSAGE           題目檔，代替程式旁的 data.txt
                    the passage file, instead of data.txt beside the program
  --results FILE    每次測驗結束（計分或中途關閉）後，在 CSV 檔 FILE 加上一筆紀錄
                    after every exam, scored or closed before the time-out,
                    append one record to the CSV file FILE
                    FILE 是 postgresql:// 或 postgres:// 網址時，改寫進該伺服器的
                    exam_results 資料表；密碼放在 ~/.pgpass、passfile= 或 PGPASSFILE
                    a postgresql:// or postgres:// URI in place of FILE inserts
                    it into that server's table exam_results; the password goes
                    in ~/.pgpass, passfile= or PGPASSFILE, never in the URI
  --candidate NAME  應試者的姓名或編號，寫進紀錄，並顯示在視窗標題
                    the candidate's name or number, written into each record
                    and shown in the window title
  --seat NAME       座位或電腦的名稱，寫進紀錄；預設是電腦的主機名稱
                    the seat's or computer's name, written into each record;
                    the host name by default
  --check           只檢查題目檔能不能用來考試，不開視窗：印出字數和不同的字數，
                    或不能用的字和它的位置；能用時結束狀態是 0，否則是 1
                    only check whether the passage can be used for an exam,
                    without a window: print how many characters it holds and
                    how many distinct, or the character that cannot be used
                    and where it stands; exit status 0 when usable, else 1
  --check-results FILE
                    只檢查 FILE（檔案或 postgresql:// 網址）能不能收下紀錄，不開視窗；
                    能時結束狀態是 0，否則印出原因，結束狀態是 2
                    only check whether records can go to FILE (a file or a
                    postgresql:// URI), without a window; exit status 0 when
                    they can, else the reason and status 2
  -h, --help        顯示這段說明
                    show this help
  -v, --version     顯示程式版本
                    show the program's version

不加任何引數時，題目取自程式旁的 data.txt，不寫任何檔案。
With no arguments the passage is data.txt beside the program and nothing is
written. Qt's own options, such as -platform xcb, are accepted too.
詳細說明 More: man kestrand
)"_s;
}

QString programVersion() { return QStringLiteral(KESTRAND_VERSION); }

QString versionText() { return u"kestrand "_s + programVersion() + u"\n"_s; }

QString helpHint() { return u"Try 'kestrand --help' for more information. 用法請見 kestrand --help。\n"_s; }

QString windowTitle(const QString& candidate)
{
    return candidate.isEmpty() ? u"Kestrand"_s : u"Kestrand — "_s + candidate;
}
