// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"

#include "records/exam_record.h"
#include "records/name_problem.h"

#include <QCommandLineParser>
#include <QFile>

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

// A command line asking for `action`, and nothing else yet.
CommandLine lineWithAction(CommandLine::Action action)
{
    CommandLine line;
    line.action = action;
    return line;
}

CommandLine refuse(QString error)
{
    CommandLine refused = lineWithAction(CommandLine::Action::Refuse);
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

// Why a name given on the command line is refused, or nothing: `whose` and
// `chinese` say whose name it is ("the candidate's name", "應試者名稱").
std::optional<QString> nameRefusal(const QString& name, const QString& whose, const QString& chinese)
{
    const std::optional<records::NameProblem> problem = records::nameProblem(name);
    if (!problem)
        return std::nullopt;
    switch (*problem) {
    case records::NameProblem::ControlCharacter:
        return u"%1 holds a line end or a control character (%2不能有換行或控制字元)"_s.arg(whose, chinese);
    case records::NameProblem::DirectionControl:
        return u"%1 holds a control character of text direction, which would reorder what follows it "
               u"(%2不能有改變文字方向的控制字元)"_s.arg(whose, chinese);
    case records::NameProblem::FormatCharacter:
        return u"%1 holds an invisible format character, such as a zero-width space or joiner, which would make "
               u"it look like another name (%2不能有零寬度空白等看不見的格式字元)"_s.arg(whose, chinese);
    case records::NameProblem::Empty:
        return u"%1 is empty (%2是空的)"_s.arg(whose, chinese);
    case records::NameProblem::OnlyMarks:
        return u"%1 is made only of combining marks, with no character to carry them (%2只有組合用的附加符號)"_s.arg(
            whose, chinese);
    }
    return std::nullopt;
}

// The length of the UTF-8 sequence at bytes[at], or 0 when none starts
// there: a stray or cut-short byte, an overlong form, a surrogate, a code
// point past U+10FFFF.
qsizetype utf8Length(QByteArrayView bytes, qsizetype at)
{
    const auto lead = uchar(bytes[at]);
    if (lead < 0x80)
        return 1;
    const qsizetype length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    char32_t c = lead & (0x7F >> length);
    for (qsizetype k = 1; k < length; ++k) {
        const auto next = uchar(bytes[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

// `bytes` as a message may show them when they are not UTF-8: what is, as it
// is, and each other byte as \xHH; nothing when all of it is UTF-8.
std::optional<QString> notUtf8(QByteArrayView bytes)
{
    QString shown;
    bool valid = true;
    for (qsizetype at = 0; at < bytes.size();) {
        if (const qsizetype length = utf8Length(bytes, at); length > 0) {
            shown += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        } else {
            shown += u"\\x"_s + QString::fromLatin1(bytes.sliced(at, 1).toByteArray().toHex().toUpper());
            valid = false;
            ++at;
        }
    }
    return valid ? std::nullopt : std::optional(shown);
}

// A refusal of a value from a file names the file; one from the command
// line needs no more.
QString inFile(const QString& file, const QString& refusal)
{
    return file.isEmpty() ? refusal : u"%1: %2"_s.arg(file, refusal);
}

QString lockRefusal(const QString& given, const QString& key, const Configuration::Value& configured)
{
    return u"%1 cannot be given: %2 is locked in %3 (%2 已由系統設定檔 %3 鎖定，不能更改)"_s.arg(given, key,
                                                                                                 configured.lockedBy);
}

// An option's value, and the file it came from (empty: the command line).
struct Chosen {
    std::optional<QString> value;  // nothing: neither the command line nor a file sets it
    QString file;
};

// The option's value on the command line, else in the configuration; or why
// it is refused: given twice, or given where the system's file locks it.
std::optional<QString> choose(const QCommandLineParser& parser, const QCommandLineOption& option,
                              const Configuration::Value& configured, Chosen& chosen)
{
    const QString name = option.names().constFirst();
    chosen = {};
    if (parser.values(option).size() > 1)
        return u"--%1 given more than once (--%1 只能用一次)"_s.arg(name);
    if (parser.isSet(option)) {
        if (configured.isLocked())
            return lockRefusal(u"--"_s + name, name, configured);
        chosen.value = parser.value(option);
    } else if (configured.isSet()) {
        chosen = {configured.text, configured.file};
    }
    return std::nullopt;
}

// A switch on the command line, else in the configuration, where it is true
// or false; or why it is refused, as choose() refuses it.
std::optional<QString> chooseSwitch(const QCommandLineParser& parser, const QCommandLineOption& option,
                                    const Configuration::Value& configured, bool& on)
{
    Chosen chosen;
    if (std::optional<QString> refusal = choose(parser, option, configured, chosen))
        return refusal;
    on = false;
    if (!chosen.value)
        return std::nullopt;
    if (chosen.file.isEmpty()) {
        on = true;
        return std::nullopt;
    }
    const QString name = option.names().constFirst();
    if (*chosen.value != "true"_L1 && *chosen.value != "false"_L1)
        return inFile(chosen.file,
                      u"%1=%2: it is true or false (%1 只能設為 true 或 false)"_s.arg(name, *chosen.value));
    on = *chosen.value == "true"_L1;
    return std::nullopt;
}

// kestrand --slip RESULTS_SOURCE EXAM_ID OUT.pdf, or why it is refused. Only
// the slip is made: an exam's options beside it would be silently ignored.
CommandLine slipLine(const QStringList& given, bool otherOptions)
{
    if (otherOptions)
        return refuse(u"--slip takes RESULTS_SOURCE EXAM_ID OUT.pdf only, no other option "
                      u"(--slip 只接成績來源、考試編號和 PDF 檔名)"_s);
    if (given.size() != 3)
        return refuse(u"--slip takes RESULTS_SOURCE EXAM_ID OUT.pdf, %1 given "
                      u"(--slip 後面要有成績來源、考試編號和 PDF 檔名)"_s.arg(given.size()));
    if (given[0].isEmpty() || given[2].isEmpty())
        return refuse(u"--slip needs a results source and a PDF file name (成績來源和 PDF 檔名不能是空的)"_s);
    const QString examId = given[1].toLower();
    if (!records::isExamIdField(examId.toUtf8()))
        return refuse(u"'%1' is not an exam id, which is 32 hexadecimal digits in groups of 8-4-4-4-12, "
                      u"such as 3f2504e0-4f89-41d3-9a0c-0305e82c3301 (考試編號的格式不對)"_s.arg(given[1]));
    CommandLine line = lineWithAction(CommandLine::Action::Slip);
    line.resultsPath = given[0];
    line.examId = examId;
    line.pdfPath = given[2];
    return line;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments, const Configuration& configuration)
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
    const QCommandLineOption signIn(u"sign-in"_s);
    const QCommandLineOption checkInput(u"check-input"_s);
    const QCommandLineOption summary(u"summary"_s);
    const QCommandLineOption pdf(u"pdf"_s, QString(), u"FILE"_s);
    const QCommandLineOption slip(u"slip"_s);
    parser.addOptions(
        {help, version, results, candidate, seat, check, checkResults, signIn, checkInput, slip, summary, pdf});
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
        return lineWithAction(CommandLine::Action::Help);
    if (parser.isSet(version))
        return lineWithAction(CommandLine::Action::Version);

    if (!configuration.error.isEmpty())
        return refuse(configuration.error);

    if (parser.isSet(slip)) {
        const bool others = parser.isSet(results) || parser.isSet(candidate) || parser.isSet(seat)
                            || parser.isSet(check) || parser.isSet(checkResults) || parser.isSet(summary)
                            || parser.isSet(pdf) || parser.isSet(signIn) || parser.isSet(checkInput);
        return slipLine(parser.positionalArguments(), others);
    }

    CommandLine line;
    if (parser.isSet(summary)) {
        // The sources only: an exam's options, or another action's, would be silently ignored.
        if (parser.isSet(results) || parser.isSet(candidate) || parser.isSet(seat) || parser.isSet(check)
            || parser.isSet(checkResults) || parser.isSet(signIn) || parser.isSet(checkInput))
            return refuse(u"--summary takes results files or URIs and --pdf only (--summary 只讀取成績)"_s);
        line.sources = parser.positionalArguments();
        if (line.sources.isEmpty())
            return refuse(u"--summary needs a results file or URI (--summary 後面要有成績檔或網址)"_s);
        if (line.sources.contains(QString()))
            return refuse(u"a results file's name is empty (成績檔名是空的)"_s);
        if (parser.values(pdf).size() > 1)
            return refuse(u"--pdf given more than once (--pdf 只能用一次)"_s);
        if (parser.isSet(pdf)) {
            line.pdfPath = parser.value(pdf);
            if (line.pdfPath.isEmpty())
                return refuse(u"--pdf needs a file name (--pdf 後面要有檔名)"_s);
        }
        line.action = CommandLine::Action::Summary;
        return line;
    }
    if (parser.isSet(pdf))
        return refuse(u"--pdf goes with --summary only (--pdf 只用於 --summary)"_s);
    const bool checking = parser.isSet(check);
    const QStringList passages = parser.positionalArguments();
    if (passages.size() > 1)
        return refuse(u"one passage at most, %1 given: '%2' (只能指定一個題目檔)"_s.arg(passages.size())
                          .arg(passages.join("', '"_L1)));
    // --check reads the passage it is given, whatever the exam would use.
    if (!passages.isEmpty() && configuration.passage.isLocked() && !checking)
        return refuse(lockRefusal(u"the passage"_s, u"passage"_s, configuration.passage));
    if (!passages.isEmpty()) {
        if (passages.first().isEmpty())
            return refuse(u"the passage's file name is empty (題目檔名是空的)"_s);
        line.passagePath = passages.first();
    } else if (configuration.passage.isSet()) {
        if (configuration.passage.text.isEmpty())
            return refuse(inFile(configuration.passage.file, u"the passage's file name is empty (題目檔名是空的)"_s));
        line.passagePath = configuration.passage.text;
    }
    if (checking) {
        // Only the passage is looked at: an exam's options beside it would
        // be silently ignored.
        if (parser.isSet(results) || parser.isSet(candidate) || parser.isSet(seat) || parser.isSet(signIn)
            || parser.isSet(checkInput))
            return refuse(u"--check takes a passage only, not --results, --candidate, --seat, --sign-in or "
                          u"--check-input (--check 只檢查題目檔)"_s);
        line.action = CommandLine::Action::Check;
        return line;
    }

    if (parser.isSet(checkResults)) {
        // Only where the records go is looked at, as an exam's start would.
        if (parser.values(checkResults).size() > 1 || parser.isSet(results) || parser.isSet(candidate)
            || parser.isSet(seat) || parser.isSet(signIn) || parser.isSet(checkInput) || !passages.isEmpty())
            return refuse(u"--check-results takes one FILE or URI only (--check-results 只檢查成績的去處)"_s);
        line.resultsPath = parser.value(checkResults);
        if (line.resultsPath.isEmpty())
            return refuse(u"--check-results needs a file name or URI (--check-results 後面要有檔名或網址)"_s);
        line.action = CommandLine::Action::CheckResults;
        return line;
    }

    Chosen chosen;
    if (const std::optional<QString> refusal = choose(parser, results, configuration.results, chosen))
        return refuse(*refusal);
    if (chosen.value) {
        if (chosen.value->isEmpty())
            return refuse(chosen.file.isEmpty() ? u"--results needs a file name (--results 後面要有檔名)"_s
                                                : inFile(chosen.file, u"results is empty (results 是空的)"_s));
        line.resultsPath = *chosen.value;
    }

    if (const std::optional<QString> refusal = choose(parser, candidate, configuration.candidate, chosen))
        return refuse(*refusal);
    if (chosen.value) {
        if (const std::optional<QString> refusal =
                nameRefusal(*chosen.value, u"the candidate's name"_s, u"應試者名稱"_s))
            return refuse(inFile(chosen.file, *refusal));
        line.candidate = chosen.value->trimmed();
    }

    if (const std::optional<QString> refusal = choose(parser, seat, configuration.seat, chosen))
        return refuse(*refusal);
    if (chosen.value) {
        if (const std::optional<QString> refusal = nameRefusal(*chosen.value, u"the seat's name"_s, u"座位名稱"_s))
            return refuse(inFile(chosen.file, *refusal));
        line.seat = chosen.value->trimmed();
    }

    if (const std::optional<QString> refusal = chooseSwitch(parser, signIn, configuration.signIn, line.signIn))
        return refuse(*refusal);
    // The sign-in gives the candidate's name, which the lock keeps as the system's file sets it.
    if (line.signIn && configuration.candidate.isLocked())
        return refuse(
            lockRefusal(parser.isSet(signIn) ? u"--sign-in"_s : inFile(configuration.signIn.file, u"sign-in"_s),
                        u"candidate"_s, configuration.candidate));
    if (const std::optional<QString> refusal =
            chooseSwitch(parser, checkInput, configuration.checkInput, line.checkInput))
        return refuse(*refusal);
    return line;
}

CommandLine parseArguments(int argc, const char* const argv[], const Configuration& configuration)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QByteArrayView bytes(argv[i]);
        if (const std::optional<QString> shown = i > 0 ? notUtf8(bytes) : std::nullopt)
            return refuse(u"argument %1, '%2', is not UTF-8 text: the names of files, candidates and seats are given "
                          u"in UTF-8, as the records hold them (第 %1 個引數不是 UTF-8 文字；檔名請改用 UTF-8)"_s.arg(i)
                              .arg(*shown));
        arguments << QFile::decodeName(bytes.toByteArray());
    }
    return parseCommandLine(arguments, configuration);
}

QString helpText()
{
    return uR"(用法 Usage: kestrand [選項 OPTIONS] [題目檔 PASSAGE]
           kestrand --check [題目檔 PASSAGE]
           kestrand --summary 成績 SOURCE... [--pdf OUT.pdf]
           kestrand --slip 成績來源 RESULTS 考試編號 EXAM_ID 輸出 OUT.pdf

繁體中文打字測驗：從 Big5 題目檔取 150 個字，限時 120 秒輸入。
A timed typing exam for Traditional Chinese: 150 characters of a Big5
passage, typed in 120 seconds.

  PASSAGE           題目檔，代替程式旁的 data.txt（設定檔：passage=）
                    the passage file, instead of data.txt beside the program
                    (in a configuration file: passage=)
  --results FILE    每次測驗結束（計分或中途關閉）後，在 CSV 檔 FILE 加上一筆紀錄
                    after every exam, scored or closed before the time-out,
                    append one record to the CSV file FILE
                    (in a configuration file: results=)
                    FILE 是 postgresql:// 或 postgres:// 網址時，改寫進該伺服器的
                    exam_results 資料表；密碼放在 ~/.pgpass、passfile= 或 PGPASSFILE
                    a postgresql:// or postgres:// URI in place of FILE inserts
                    it into that server's table exam_results; the password goes
                    in ~/.pgpass, passfile= or PGPASSFILE, never in the URI
  --candidate NAME  應試者的姓名或編號，寫進紀錄，並顯示在視窗標題
                    the candidate's name or number, written into each record
                    and shown in the window title
                    (in a configuration file: candidate=)
  --seat NAME       座位或電腦的名稱，寫進紀錄；預設是電腦的主機名稱
                    the seat's or computer's name, written into each record;
                    the host name by default (in a configuration file: seat=)
  --sign-in         第一次測驗前，先在小視窗輸入應試者的姓名或編號（並顯示座位），
                    代替 --candidate；已有 --candidate 或 candidate= 時先填好它；
                    按「取消」就結束程式，不考試也不寫紀錄
                    before the first exam, a small dialog asks for the
                    candidate's name or number, in place of --candidate, and
                    shows the seat; a --candidate or candidate= given as well
                    is filled in; cancelling ends the program, without an exam
                    or a record (in a configuration file: sign-in=true)
  --check-input     第一次測驗前，先用輸入法打出「中文」，「開始」才能按；
                    按「取消」就結束程式
                    before the first exam, 中文 is to be typed through the
                    input method; 開始 is enabled once it is committed;
                    cancelling ends the program
                    (in a configuration file: check-input=true)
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
  --summary SOURCE...
                    開一個視窗，列出成績檔或 postgresql:// 網址（可以有好幾個）裡的
                    每一場考試，附合格率、速度中位數和圖表；讀不到的來源印出原因，
                    結束狀態是 2；讀不懂的列會說出來源和列數
                    open a window on every exam the results files or
                    postgresql:// URIs hold (one or more): a table to sort and
                    filter, the pass rate, the median speed and the charts; a
                    source that cannot be read is refused with its reason and
                    status 2, rows that cannot be read are counted per source
  --pdf OUT.pdf     與 --summary 一起用：不開視窗，把摘要寫成 PDF 檔 OUT.pdf；
                    成功時結束狀態是 0，否則是 2
                    with --summary: no window, the summary written to the PDF
                    file OUT.pdf instead; exit status 0 when written, else 2
  --slip RESULTS EXAM_ID OUT.pdf
                    把成績來源 RESULTS（成績檔或 postgresql:// 網址）裡考試編號
                    EXAM_ID 的成績單寫成 PDF 檔 OUT.pdf，不開視窗；寫好時結束狀態是 0，
                    否則印出原因，結束狀態是 2
                    write the result slip of the exam EXAM_ID in RESULTS (a
                    results file or a postgresql:// URI) to the PDF file
                    OUT.pdf, without a window; exit status 0 once written,
                    else the reason and status 2
  -h, --help        顯示這段說明
                    show this help
  -v, --version     顯示程式版本
                    show the program's version

設定檔：先讀系統的 /etc/xdg/kestrand/kestrand.conf，再讀使用者的
~/.config/kestrand/kestrand.conf，最後是命令列，後者優先；但系統設定檔
[locked] 群組裡設為 true 的鍵（例如 results=true），使用者和命令列都不能更改。
Configuration files: the system's /etc/xdg/kestrand/kestrand.conf, then the
user's ~/.config/kestrand/kestrand.conf, then the command line, each later one
winning; except that a key the system's file sets to true in its [locked]
group (results=true, say) cannot be changed by the user's file or the command
line.

不加任何引數、也沒有設定檔時，題目取自程式旁的 data.txt，不寫任何檔案。
With no arguments and no configuration file the passage is data.txt beside the
program and nothing is written. Qt's own options, such as -platform xcb, are
accepted too.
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
