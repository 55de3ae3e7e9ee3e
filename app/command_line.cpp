// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"

#include "practice/history_path.h"
#include "records/exam_record.h"
#include "records/name_problem.h"
#include "records/server_uri.h"

#include <QCommandLineParser>
#include <QFile>

#include <algorithm>
#include <cmath>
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
// These are registered without a value, so the word after one stays a word of its own: in
// "-reverse exam.txt" the passage is exam.txt. A name moved to the table above would take that
// word as its value.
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
    // Argument 0 is the program's name. The search ends at a bare --, because the words after it
    // are positional even when they begin with a dash.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--"_L1)
            break;
        // Counts at most two leading dashes, since -name and --name are the same option to this
        // parser. For --foo=bar start is 2 and end is 5, so the three characters foo are compared
        // with the name, and --foo is returned without its value.
        qsizetype start = 0;
        while (start < argument.size() && start < 2 && argument[start] == u'-')
            ++start;
        if (start == 0)
            continue;
        const qsizetype end = argument.indexOf(u'=');
        // A word without = has an end of -1, and the length -1 then makes mid() run to the end of
        // the word.
        if (QStringView(argument).mid(start, end < 0 ? -1 : end - start) == name)
            return end < 0 ? argument : argument.left(end);
    }
    // No word matched: the message falls back to the name without its dashes.
    return name;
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
    // An empty file name stands for the command line, the same rule Chosen::file follows, so
    // callers pass chosen.file without testing it first.
    return file.isEmpty() ? refusal : u"%1: %2"_s.arg(file, refusal);
}

// What was given and the key that is locked can differ: --sign-in is refused because of a lock on
// candidate, so both are passed. The configured value must be a locked one, as its lockedBy names
// the file in the message.
QString lockRefusal(const QString& given, const QString& key, const Configuration::Value& configured)
{
    return u"%1 cannot be given: %2 is locked in %3 (%2 已由系統設定檔 %3 鎖定，不能更改)"_s.arg(given, key,
                                                                                                 configured.lockedBy);
}

// An option's value, and the file it came from (empty: the command line).
struct Chosen {
    // The optional keeps an empty value apart from a missing one: "seat=" in a file gives an
    // engaged empty string, which is refused later, while no seat at all leaves the default.
    std::optional<QString> value;  // nothing: neither the command line nor a file sets it
    QString file;
};

// The option's value on the command line, else in the configuration; or why
// it is refused: given twice, or given where the system's file locks it.
std::optional<QString> choose(const QCommandLineParser& parser, const QCommandLineOption& option,
                              const Configuration::Value& configured, Chosen& chosen)
{
    // The first name serves both as the option in the messages and as the key in the configuration
    // file. An option passed here must therefore have the same name as its key, with no short form
    // listed before it.
    const QString name = option.names().constFirst();
    // Callers use one Chosen for several options in turn, so what the previous option left has to
    // go; otherwise an option that is not set would inherit it.
    chosen = {};
    // The parser keeps a value for each time an option with a value is given, so "--seat A --seat
    // B" holds two and is refused rather than one of them silently winning.
    if (parser.values(option).size() > 1)
        return u"--%1 given more than once (--%1 只能用一次)"_s.arg(name);
    if (parser.isSet(option)) {
        // The lock matters only when the option is given. Without it the locked value is used as
        // the configuration holds it, and a key locked without a value stays unset.
        if (configured.isLocked())
            return lockRefusal(u"--"_s + name, name, configured);
        chosen.value = parser.value(option);
    } else if (configured.isSet()) {
        // The file goes along with the text, so that a later refusal of the value can name the
        // file to correct.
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
    // Set before the early return, so that the caller's variable is off when neither place sets
    // the switch. On a refusal it is left untouched.
    on = false;
    if (!chosen.value)
        return std::nullopt;
    // From the command line the switch's presence is its whole value, and the text in chosen.value
    // is not looked at. The command line can thus turn a switch on but not off: a file's
    // sign-in=true has no option that undoes it.
    if (chosen.file.isEmpty()) {
        on = true;
        return std::nullopt;
    }
    const QString name = option.names().constFirst();
    // The comparison is exact: "True", "1", "yes" and an empty value are refused, not read as on
    // or off.
    if (*chosen.value != "true"_L1 && *chosen.value != "false"_L1)
        return inFile(chosen.file,
                      u"%1=%2: it is true or false (%1 只能設為 true 或 false)"_s.arg(name, *chosen.value));
    on = *chosen.value == "true"_L1;
    return std::nullopt;
}

// What each action takes beside the option that asks for it. The action is
// that of the first row whose option is given, an exam's run when none is;
// any other of the program's own options given with it is refused in its
// row's words: it would be silently ignored. Qt's options go with every
// action, and --help and --version answer before any of this.
struct ActionOptions {
    CommandLine::Action action;
    QString asked;      // the option that asks for the action; empty: none, an exam's run
    QStringList takes;  // the program's other options that go with it
    QString refusal;    // for any other
};

const QList<ActionOptions>& actionOptions()
{
    // clang-format off
    static const QList<ActionOptions> table{
        {CommandLine::Action::Slip, u"slip"_s, {},
         u"--slip takes RESULTS_SOURCE EXAM_ID OUT.pdf only, no other option "
         u"(--slip 只接成績來源、考試編號和 PDF 檔名)"_s},
        {CommandLine::Action::Summary, u"summary"_s, {u"pdf"_s},
         u"--summary takes results files or URIs and --pdf only (--summary 只讀取成績)"_s},
        {CommandLine::Action::Progress, u"progress"_s, {u"results"_s},
         u"--progress takes --results only (--progress 只讀取練習紀錄)"_s},
        {CommandLine::Action::Invigilate, u"invigilate"_s, {},
         u"--invigilate takes a server's URI only, no other option (--invigilate 只接伺服器網址)"_s},
        {CommandLine::Action::Codes, u"codes"_s, {},
         u"--codes takes the characters to look up only, no other option (--codes 只接要查的字)"_s},
        {CommandLine::Action::Check, u"check"_s, {},
         u"--check takes a passage only, not --results, --candidate, --seat, --sign-in or "
         u"--check-input (--check 只檢查題目檔)"_s},
        {CommandLine::Action::CheckResults, u"check-results"_s, {},
         u"--check-results takes one FILE or URI only (--check-results 只檢查成績的去處)"_s},
        {CommandLine::Action::SittingNew, u"sitting-new"_s, {u"room"_s, u"roster"_s, u"same-stretch"_s},
         u"--sitting-new takes URI NAME PASSAGE, --room, --roster and --same-stretch only "
         u"(--sitting-new 只接網址、場次名稱、題目檔、--room、--roster 和 --same-stretch)"_s},
        {CommandLine::Action::SittingStart, u"sitting-start"_s, {u"in"_s},
         u"--sitting-start takes URI ID and --in only (--sitting-start 只接網址、場次編號和 --in)"_s},
        {CommandLine::Action::SittingReport, u"sitting-report"_s, {u"pdf"_s},
         u"--sitting-report takes URI ID and --pdf only (--sitting-report 只接網址、場次編號和 --pdf)"_s},
        // What is left beside an exam's options are the summary's and the sittings'.
        {CommandLine::Action::Run, QString(),
         {u"results"_s, u"candidate"_s, u"seat"_s, u"sign-in"_s, u"check-input"_s, u"practice"_s, u"sitting"_s},
         u"--pdf goes with --summary or --sitting-report only, --room, --roster and --same-stretch with "
         u"--sitting-new, --in with --sitting-start (--pdf 只用於 --summary 和 --sitting-report，--room、--roster、"
         u"--same-stretch 只用於 --sitting-new，--in 只用於 --sitting-start)"_s},
    };
    // clang-format on
    return table;
}

// --pdf OUT.pdf, given once if at all, into `line`; or why it is refused.
std::optional<QString> takePdf(const QStringList& pdfs, CommandLine& line)
{
    if (pdfs.size() > 1)
        return u"--pdf given more than once (--pdf 只能用一次)"_s;
    if (!pdfs.isEmpty()) {
        line.pdfPath = pdfs.first();
        if (line.pdfPath.isEmpty())
            return u"--pdf needs a file name (--pdf 後面要有檔名)"_s;
    }
    return std::nullopt;
}

// kestrand --slip RESULTS_SOURCE EXAM_ID OUT.pdf, or why it is refused.
CommandLine slipLine(const QStringList& given)
{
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

// kestrand --summary [SOURCE...] [--pdf OUT.pdf], or why it is refused:
// with no source, the configured results, as the menu's entry opens them.
CommandLine summaryLine(const QStringList& sources, const QStringList& pdfs, const Configuration& configuration)
{
    CommandLine line = lineWithAction(CommandLine::Action::Summary);
    line.sources = sources;
    if (line.sources.isEmpty() && configuration.results.isSet()) {
        if (configuration.results.text.isEmpty())
            return refuse(inFile(configuration.results.file, u"results is empty (results 是空的)"_s));
        line.sources = QStringList{configuration.results.text};
    }
    if (line.sources.isEmpty()) {
        CommandLine refused =
            refuse(u"--summary needs a results file or URI, or results configured (--summary 後面要有成績檔或網址，"
                   u"或在設定檔指定 results)"_s);
        // The menu's entry asks so; a desktop shows no standard error.
        refused.unconfiguredSummary = pdfs.isEmpty();
        return refused;
    }
    if (line.sources.contains(QString()))
        return refuse(u"a results file's name is empty (成績檔名是空的)"_s);
    if (const std::optional<QString> refusal = takePdf(pdfs, line))
        return refuse(*refusal);
    return line;
}

// kestrand --codes TEXT..., or why it is refused.
CommandLine codesLine(const QStringList& given)
{
    CommandLine line = lineWithAction(CommandLine::Action::Codes);
    line.text = given.join(QString());
    if (line.text.trimmed().isEmpty())
        return refuse(u"--codes needs the characters to look up (--codes 後面要有要查的字)"_s);
    return line;
}

// A sitting's id: a UUID, in lower case as the server writes it; nothing
// when `given` is none.
std::optional<QString> sittingIdOf(const QString& given)
{
    const QString id = given.toLower();
    if (!records::isExamIdField(id.toUtf8()))
        return std::nullopt;
    return id;
}

// The URI and the id a sitting's command takes first; or why they are refused.
std::optional<QString> sittingTarget(const QString& option, const QStringList& given, qsizetype count,
                                     const QString& shape, CommandLine& line)
{
    if (given.size() != count)
        return u"--%1 takes %2, %3 given (--%1 的引數數目不對)"_s.arg(option, shape).arg(given.size());
    if (!records::isServerUri(given[0]))
        return u"--%1 needs a PostgreSQL URI, postgresql://..., not '%2' (場次要在 PostgreSQL 伺服器上)"_s.arg(
            option, records::withoutPassword(given[0]));
    line.resultsPath = given[0];
    return std::nullopt;
}

// kestrand --sitting-new URI NAME PASSAGE [--room ROOM] [--roster FILE.csv]
// [--same-stretch], or why it is refused: the room, when not given, the
// configured one.
CommandLine sittingNewLine(const QCommandLineParser& parser, const Configuration& configuration,
                           const QCommandLineOption& room, const QCommandLineOption& roster,
                           const QCommandLineOption& sameStretch)
{
    CommandLine line = lineWithAction(CommandLine::Action::SittingNew);
    const QStringList given = parser.positionalArguments();
    if (const std::optional<QString> refusal = sittingTarget(u"sitting-new"_s, given, 3, u"URI NAME PASSAGE"_s, line))
        return refuse(*refusal);
    if (const std::optional<QString> refusal = nameRefusal(given[1], u"the sitting's name"_s, u"場次名稱"_s))
        return refuse(*refusal);
    line.sittingName = given[1].trimmed();
    if (given[2].isEmpty())
        return refuse(u"the passage's file name is empty (題目檔名是空的)"_s);
    line.passagePath = given[2];
    Chosen chosen;
    if (const std::optional<QString> refusal = choose(parser, room, configuration.room, chosen))
        return refuse(*refusal);
    if (chosen.value && !chosen.value->trimmed().isEmpty()) {
        if (const std::optional<QString> refusal = nameRefusal(*chosen.value, u"the room's name"_s, u"考場名稱"_s))
            return refuse(inFile(chosen.file, *refusal));
        line.room = chosen.value->trimmed();
    }
    const QStringList rosters = parser.values(roster);
    if (rosters.size() > 1)
        return refuse(u"--roster given more than once (--roster 只能用一次)"_s);
    if (!rosters.isEmpty()) {
        if (rosters.first().isEmpty())
            return refuse(u"--roster needs a file name (--roster 後面要有檔名)"_s);
        line.rosterPath = rosters.first();
    }
    line.sameStretch = parser.isSet(sameStretch);
    return line;
}

// The most a start is put ahead: an hour.
constexpr int longestStartIn = 3600;

// kestrand --sitting-start URI ID [--in SECONDS] or --sitting-report URI ID
// [--pdf OUT.pdf], or why it is refused.
CommandLine sittingLine(CommandLine::Action action, const QString& option, const QStringList& given,
                        const QStringList& ins, const QStringList& pdfs)
{
    CommandLine line = lineWithAction(action);
    if (const std::optional<QString> refusal = sittingTarget(option, given, 2, u"URI ID"_s, line))
        return refuse(*refusal);
    const std::optional<QString> id = sittingIdOf(given[1]);
    if (!id)
        return refuse(u"'%1' is not a sitting's id, which is 32 hexadecimal digits in groups of 8-4-4-4-12, as "
                      u"--sitting-new printed it (場次編號的格式不對)"_s.arg(given[1]));
    line.sittingId = *id;
    if (ins.size() > 1)
        return refuse(u"--in given more than once (--in 只能用一次)"_s);
    if (!ins.isEmpty()) {
        bool number = false;
        const double seconds = ins.first().toDouble(&number);
        if (!number || !(seconds >= 0 && seconds <= longestStartIn))
            return refuse(u"--in %1: the start is 0 to %2 seconds ahead (--in 要是 0 到 %2 秒)"_s.arg(ins.first())
                              .arg(longestStartIn));
        line.startInMs = int(std::lround(seconds * 1000));
    }
    if (const std::optional<QString> refusal = takePdf(pdfs, line))
        return refuse(*refusal);
    return line;
}

// kestrand --progress [--results FILE|URI]: the history given, else the
// candidate's own; or why it is refused.
CommandLine progressLine(const QCommandLineParser& parser, const QCommandLineOption& results)
{
    if (!parser.positionalArguments().isEmpty())
        return refuse(u"--progress takes no passage, only --results (--progress 只讀取練習紀錄)"_s);
    if (parser.values(results).size() > 1)
        return refuse(u"--results given more than once (--results 只能用一次)"_s);
    CommandLine line = lineWithAction(CommandLine::Action::Progress);
    line.practice = true;
    line.resultsPath = parser.isSet(results) ? parser.value(results) : practice::historyPath();
    if (line.resultsPath.isEmpty())
        return refuse(u"--results needs a file name (--results 後面要有檔名)"_s);
    return line;
}

// kestrand --invigilate URI, or why it is refused: a sitting is on a
// server, never in a file.
CommandLine invigilateLine(const QString& uri, const QStringList& given)
{
    if (!given.isEmpty())
        return refuse(u"--invigilate takes one URI, and '%1' beside it (--invigilate 只接一個伺服器網址)"_s.arg(
            given.join("', '"_L1)));
    if (!records::isServerUri(uri))
        return refuse(u"--invigilate needs a postgresql:// or postgres:// URI, not '%1' "
                      u"(場次在 PostgreSQL 伺服器上，要用 postgresql:// 網址)"_s.arg(uri));
    CommandLine line = lineWithAction(CommandLine::Action::Invigilate);
    line.resultsPath = uri;
    return line;
}

// `arguments` with each --check-results=VALUE (or -check-results=VALUE) up
// to "--" as the bare option, its value put in `values`: the option takes
// its FILE|URI as a positional argument, or none, which QCommandLineParser
// cannot say of one option; so the value written either way is taken, and
// never read as an option of its own.
QStringList withoutAttachedValues(const QStringList& arguments, const QCommandLineOption& option, QStringList& values)
{
    QStringList kept;
    const QString name = option.names().constFirst();
    bool ended = false;
    for (const QString& argument : arguments) {
        ended = ended || argument == "--"_L1;
        const qsizetype dashes = argument.startsWith("--"_L1) ? 2 : argument.startsWith(u'-') ? 1 : 0;
        const QStringView rest = QStringView(argument).sliced(dashes);
        if (!ended && dashes > 0 && rest.startsWith(name + u'=')) {
            values.append(rest.sliced(name.size() + 1).toString());
            kept.append(argument.first(dashes + name.size()));
        } else {
            kept.append(argument);
        }
    }
    return kept;
}

// kestrand --check-results [FILE|URI]: the one given, else the results the
// configuration sets, as an exam's start would use them; or why it is
// refused.
CommandLine checkResultsLine(const QStringList& given, const Configuration::Value& configured, const QString& refusal)
{
    if (given.size() > 1)
        return refuse(refusal);
    CommandLine line = lineWithAction(CommandLine::Action::CheckResults);
    if (!given.isEmpty()) {
        if (given.first().isEmpty())
            return refuse(u"--check-results needs a file name or URI (--check-results 後面要有檔名或網址)"_s);
        line.resultsPath = given.first();
        return line;
    }
    if (!configured.isSet())
        return refuse(u"--check-results needs a FILE or URI: none is given, and no configuration file sets results "
                      u"(--check-results 後面要有檔名或網址，設定檔也沒有設定 results)"_s);
    if (configured.text.isEmpty())
        return refuse(inFile(configured.file, u"results is empty (results 是空的)"_s));
    line.resultsPath = configured.text;
    return line;
}

// A centre's name heads a page in one line: longer, it would be cut short there.
constexpr qsizetype centreLength = 60;

// Why the configured centre's name is refused; empty when it is not.
QString centreRefusal(const Configuration::Value& configured)
{
    const QString name = configured.text.trimmed();
    if (name.isEmpty())
        return QString();
    if (const std::optional<QString> refusal = nameRefusal(name, u"centre, the centre's name,"_s, u"centre 中心名稱"_s))
        return inFile(configured.file, *refusal);
    if (name.size() > centreLength)
        return inFile(configured.file, u"centre, the centre's name, is %1 characters long, more than the %2 a page's "
                                       u"heading holds (centre 中心名稱太長，最多 %2 字)"_s.arg(name.size())
                                           .arg(centreLength));
    return QString();
}

// The configured centre's name as the pages take it (empty: none), or
// nothing when centreRefusal() refuses it.
std::optional<QString> centreName(const Configuration::Value& configured)
{
    if (!centreRefusal(configured).isEmpty())
        return std::nullopt;
    return configured.text.trimmed();
}

CommandLine withCentre(CommandLine line, const QString& centre)
{
    if (line.action != CommandLine::Action::Refuse)
        line.centre = centre;
    return line;
}

}  // namespace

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
    // FILE|URI, when given, is a positional argument, as --check's PASSAGE:
    // with none the configured results are checked.
    const QCommandLineOption checkResults(u"check-results"_s);
    const QCommandLineOption signIn(u"sign-in"_s);
    const QCommandLineOption checkInput(u"check-input"_s);
    const QCommandLineOption summary(u"summary"_s);
    const QCommandLineOption pdf(u"pdf"_s, QString(), u"FILE"_s);
    const QCommandLineOption slip(u"slip"_s);
    const QCommandLineOption codes(u"codes"_s);
    const QCommandLineOption sitting(u"sitting"_s, QString(), u"ID"_s);
    const QCommandLineOption sittingNew(u"sitting-new"_s);
    const QCommandLineOption sittingStart(u"sitting-start"_s);
    const QCommandLineOption sittingReport(u"sitting-report"_s);
    const QCommandLineOption room(u"room"_s, QString(), u"ROOM"_s);
    const QCommandLineOption roster(u"roster"_s, QString(), u"FILE"_s);
    const QCommandLineOption sameStretch(u"same-stretch"_s);
    const QCommandLineOption startIn(u"in"_s, QString(), u"SECONDS"_s);
    const QCommandLineOption practiceOption(u"practice"_s);
    const QCommandLineOption progressOption(u"progress"_s);
    const QCommandLineOption invigilate(u"invigilate"_s, QString(), u"URI"_s);
    // The program's own options but --help and --version: those actionOptions() sorts out.
    const QList<QCommandLineOption> ownOptions{
        results,     candidate, seat,           check,          checkResults, signIn,        checkInput, slip,
        summary,     pdf,       codes,          sittingNew,     sittingStart, sittingReport, room,       roster,
        sameStretch, startIn,   practiceOption, progressOption, invigilate,   sitting};
    parser.addOptions({help, version});
    parser.addOptions(ownOptions);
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

    QStringList attached;  // --check-results=FILE's values
    if (!parser.parse(withoutAttachedValues(arguments, checkResults, attached))) {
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
    const std::optional<QString> centre = centreName(configuration.centre);
    if (!centre)
        return refuse(centreRefusal(configuration.centre));

    const QList<ActionOptions>& table = actionOptions();
    const ActionOptions& asked = *std::find_if(table.cbegin(), table.cend(), [&parser](const ActionOptions& row) {
        return row.asked.isEmpty() || parser.isSet(row.asked);
    });
    for (const QCommandLineOption& option : ownOptions) {
        const QString name = option.names().constFirst();
        if (parser.isSet(option) && name != asked.asked && !asked.takes.contains(name))
            return refuse(asked.refusal);
    }
    if (asked.action == CommandLine::Action::Slip)
        return withCentre(slipLine(parser.positionalArguments()), *centre);
    if (asked.action == CommandLine::Action::Summary)
        return withCentre(summaryLine(parser.positionalArguments(), parser.values(pdf), configuration), *centre);

    if (asked.action == CommandLine::Action::Codes)
        return codesLine(parser.positionalArguments());
    if (asked.action == CommandLine::Action::SittingNew)
        return withCentre(sittingNewLine(parser, configuration, room, roster, sameStretch), *centre);
    if (asked.action == CommandLine::Action::SittingStart)
        return sittingLine(asked.action, asked.asked, parser.positionalArguments(), parser.values(startIn), {});
    if (asked.action == CommandLine::Action::SittingReport)
        return withCentre(sittingLine(asked.action, asked.asked, parser.positionalArguments(), {}, parser.values(pdf)),
                          *centre);

    if (asked.action == CommandLine::Action::Progress)
        return progressLine(parser, results);
    if (asked.action == CommandLine::Action::Invigilate)
        return withCentre(invigilateLine(parser.value(invigilate), parser.positionalArguments()), *centre);
    if (asked.action == CommandLine::Action::CheckResults)
        return checkResultsLine(attached + parser.positionalArguments(), configuration.results, asked.refusal);

    CommandLine line;
    const bool checking = asked.action == CommandLine::Action::Check;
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
        line.action = CommandLine::Action::Check;
        return line;
    }

    Chosen chosen;
    line.practice = parser.isSet(practiceOption);
    // A practice is kept in the candidate's history unless --results names
    // another place: the configured results are where a lab's exams go.
    Configuration::Value practiceResults;
    practiceResults.lockedBy = configuration.results.lockedBy;
    if (const std::optional<QString> refusal =
            choose(parser, results, line.practice ? practiceResults : configuration.results, chosen))
        return refuse(*refusal);
    if (line.practice && !chosen.value)
        line.resultsPath = practice::historyPath();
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
    if (parser.values(sitting).size() > 1)
        return refuse(u"--sitting given more than once (--sitting 只能用一次)"_s);
    // A practice is the candidate's own, never a sitting's attempt.
    if (line.practice && parser.isSet(sitting))
        return refuse(u"--practice cannot join a sitting: a sitting's exams are not practice "
                      u"(練習不能加入場次)"_s);
    if (parser.isSet(sitting)) {
        const QString given = parser.value(sitting).trimmed();
        if (given.isEmpty())
            return refuse(u"--sitting needs the sitting's id (--sitting 後面要有場次編號)"_s);
        const std::optional<QString> id = sittingIdOf(given);
        if (!id)
            return refuse(u"'%1' is not a sitting's id, which is 32 hexadecimal digits in groups of 8-4-4-4-12, as "
                          u"--sitting-new printed it (場次編號的格式不對)"_s.arg(given));
        line.sittingId = *id;
        // The sitting is the server's: its roster, its start, its deal.
        if (!records::isServerUri(line.resultsPath))
            return refuse(u"--sitting needs --results naming the sitting's PostgreSQL server "
                          u"(--sitting 要和指定 PostgreSQL 伺服器的 --results 一起用)"_s);
    } else if (!line.practice && configuration.room.isSet() && records::isServerUri(line.resultsPath)) {
        // The machine's room, whose open sitting the seat joins by itself.
        const QString room = configuration.room.text.trimmed();
        if (!room.isEmpty()) {
            if (const std::optional<QString> refusal = nameRefusal(room, u"the room's name"_s, u"考場名稱"_s))
                return refuse(inFile(configuration.room.file, *refusal));
            line.room = room;
        }
    }
    line.centre = *centre;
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
