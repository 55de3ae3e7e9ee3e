// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs the command-line parser over tables of argument lists and compares the CommandLine it
// returns with what each row expects: an action with its fields, or Refuse with words of the
// error. Qt Test fills a table by the slot whose name ends in _data, then runs the slot of the
// same name without the suffix once for each row. The rows leave out the program's name, which the
// test slots prepend, except in the table of raw bytes, where it is the first element. Settings
// reach the parser through a Configuration built in the test. The metatype declared here lets an
// Action stand in a table column and come back through QFETCH.
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds these slots through the meta-object and pairs them by name alone. Renaming one
    // of a pair leaves its QFETCH calls without a table to read from.
    void runs_data();
    void runs();
    void answers_data();
    void answers();
    void summaries_data();
    void summaries();
    void refuses_data();
    void refuses();
    void combinations_data();
    void combinations();
    void slip_data();
    void slip();
    void codes_data();
    void codes();
    void sittings_data();
    void sittings();
    void practice_data();
    void practice();
    void decodesArguments_data();
    void decodesArguments();
    void seats_data();
    void seats();
};

// Accepted command lines: what the program then runs with. Qt's own options
// must neither be refused nor lend their values to the passage.
void TestCommandLine::runs_data()
{
    // A column's name and type must match the QFETCH in runs(), and each row streams its values in
    // the order the columns are added here. Four of the five columns are QStrings, so two swapped
    // values would compile and show only as a failed comparison.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("seat");

    // No arguments at all is still a run, not a refusal: the passage stays empty and the action is
    // Run.
    QTest::newRow("nothing") << QStringList{} << u""_s << u""_s << u""_s << u""_s;
    QTest::newRow("a passage with spaces and Chinese")
        << QStringList{u"考試 題目/第 1 篇.txt"_s} << u"考試 題目/第 1 篇.txt"_s << u""_s << u""_s << u""_s;
    // U+20000 takes two UTF-16 units in the QString and four bytes in UTF-8, so this row checks
    // that neither entry point in runs() splits or loses a character of that size.
    QTest::newRow("a passage beyond the Basic Multilingual Plane")
        << QStringList{u"\U00020000.txt"_s} << u"\U00020000.txt"_s << u""_s << u""_s << u""_s;
    QTest::newRow("everything") << QStringList{u"--results"_s, u"/share/班級, 甲.csv"_s, u"--candidate"_s, u"王小明"_s,
                                               u"--seat"_s,    u"機房 2-07"_s,           u"p.txt"_s}
                                << u"p.txt"_s << u"/share/班級, 甲.csv"_s << u"王小明"_s << u"機房 2-07"_s;
    // The whole URI has to come back unchanged, its query after the question mark included,
    // although it holds an = sign of its own.
    QTest::newRow("a PostgreSQL URI, as given")
        << QStringList{u"--results"_s, u"postgresql://lab@db.example.org/exams?sslmode=verify-full"_s} << u""_s
        << u"postgresql://lab@db.example.org/exams?sslmode=verify-full"_s << u""_s << u""_s;
    // Only the first = parts an option from its value, and options are still recognised once a
    // passage has been read.
    QTest::newRow("values after =, options after the passage")
        << QStringList{u"p.txt"_s, u"--candidate=07"_s, u"--results=r.csv"_s} << u"p.txt"_s << u"r.csv"_s << u"07"_s
        << u""_s;
    // Only the outer spaces go: two before and one after are dropped, while the one between 王 and
    // 小明 stays.
    QTest::newRow("a name around spaces is trimmed")
        << QStringList{u"--candidate"_s, u"  王 小明 "_s} << u""_s << u""_s << u"王 小明"_s << u""_s;
    QTest::newRow("a seat, trimmed") << QStringList{u"--seat"_s, u" 3 樓 A-12 "_s} << u""_s << u""_s << u""_s
                                     << u"3 樓 A-12"_s;
    QTest::newRow("a seat after =, beside a name")
        << QStringList{u"--seat=pc07"_s, u"--candidate=07"_s} << u""_s << u""_s << u"07"_s << u"pc07"_s;
    // A combining mark on a character, a variation selector on a Han one
    // (beyond the Basic Multilingual Plane), are part of the name.
    QTest::newRow("a name with a combining accent")
        << QStringList{u"--candidate"_s, u"Zoe\u0301"_s} << u""_s << u""_s << u"Zoe\u0301"_s << u""_s;
    // U+E0100 is a nonspacing mark by its Unicode category, not a format character, so it passes
    // here after a Han character. On its own it is refused in refuses_data() as a name made only
    // of marks.
    QTest::newRow("a name with a variation selector")
        << QStringList{u"--candidate"_s, u"葛\U000E0100小明"_s} << u""_s << u""_s << u"葛\U000E0100小明"_s << u""_s;
    QTest::newRow("a passage that looks like an option, after --")
        << QStringList{u"--"_s, u"-platform"_s} << u"-platform"_s << u""_s << u""_s << u""_s;
    // The parser must take xcb as the value of -platform. Were it left over, it would count as a
    // second passage beside p.txt and the line would be refused.
    QTest::newRow("-platform xcb") << QStringList{u"-platform"_s, u"xcb"_s, u"p.txt"_s} << u"p.txt"_s << u""_s << u""_s
                                   << u""_s;
    QTest::newRow("--platform offscreen, after the passage")
        << QStringList{u"p.txt"_s, u"--platform"_s, u"offscreen"_s} << u"p.txt"_s << u""_s << u""_s << u""_s;
    // Three shapes of Qt option in one line: -display takes the next argument, -style carries its
    // value after =, and -reverse has none. If -reverse took a value, p.txt would vanish and the
    // passage would come back empty.
    QTest::newRow("-display, -style=, -reverse")
        << QStringList{u"-display"_s, u":1"_s, u"-style=fusion"_s, u"-reverse"_s, u"p.txt"_s} << u"p.txt"_s << u""_s
        << u""_s << u""_s;
    // Four options that each take the next argument, with no passage after them. A value that was
    // not consumed would turn up in passagePath, which has to be empty here.
    QTest::newRow("-qwindowgeometry, -qwindowtitle, -plugin, -session")
        << QStringList{u"-qwindowgeometry"_s, u"100x100"_s,       u"-qwindowtitle"_s, u"t"_s,
                       u"-plugin"_s,          u"evdevkeyboard"_s, u"-session"_s,      u"s_1"_s}
        << u""_s << u""_s << u""_s << u""_s;
    QTest::newRow("-title and -geometry, as xcb reads them")
        << QStringList{u"-title"_s, u"t"_s, u"-geometry"_s, u"10x10"_s} << u""_s << u""_s << u""_s << u""_s;
}

void TestCommandLine::runs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, passage);
    QFETCH(QString, results);
    QFETCH(QString, candidate);
    QFETCH(QString, seat);

    // The parser expects the program's name as its first element, so without this line the first
    // real argument would be taken for the name and skipped.
    arguments.prepend(u"kestrand"_s);
    // As parsed, and as main() has the arguments, in UTF-8.
    QByteArrayList bytes;
    // std::as_const keeps the range-for on the const iterators. On a non-const Qt container the
    // loop would call begin() and could detach, copying the list for nothing.
    for (const QString& argument : std::as_const(arguments))
        bytes << argument.toUtf8();
    // These pointers borrow the buffers of the byte arrays in bytes, each ended by a null byte.
    // The list must therefore outlive argv and stay unchanged until the parser has returned.
    std::vector<const char*> argv;
    for (const QByteArray& argument : std::as_const(bytes))
        argv.push_back(argument.constData());
    // Both entry points must give the same result for the same line: one gets the QStrings, the
    // other the UTF-8 bytes with their count. QCOMPARE returns from the slot at the first failure,
    // so the second result is looked at only when the first one passes.
    for (const CommandLine& line : {parseCommandLine(arguments), parseArguments(int(argv.size()), argv.data())}) {
        // The error is compared before the action, so that a line refused by mistake fails with
        // the parser's own words instead of two differing enum values.
        QCOMPARE(line.error, QString());
        QCOMPARE(line.action, CommandLine::Action::Run);
        QCOMPARE(line.passagePath, passage);
        QCOMPARE(line.resultsPath, results);
        QCOMPARE(line.candidate, candidate);
        QCOMPARE(line.seat, seat);
    }
}

void TestCommandLine::summaries_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("pdf");

    // QString() stands for no PDF. A null QString compares equal to an empty one, so the row holds
    // whichever of the two the parser leaves in pdfPath.
    QTest::newRow("one file") << QStringList{u"--summary"_s, u"a.csv"_s} << QStringList{u"a.csv"_s} << QString();
    // The sources keep the order of the command line, b.csv first, even though it stands before
    // --summary. Nothing sorts them or puts files ahead of URIs.
    QTest::newRow("files and a URI, in order")
        << QStringList{u"b.csv"_s, u"--summary"_s, u"postgresql://reader@db/exams"_s, u"a.csv"_s}
        << QStringList{u"b.csv"_s, u"postgresql://reader@db/exams"_s, u"a.csv"_s} << QString();
    QTest::newRow("--pdf") << QStringList{u"--summary"_s, u"a.csv"_s, u"--pdf"_s, u"out.pdf"_s}
                           << QStringList{u"a.csv"_s} << u"out.pdf"_s;
    // Here --pdf comes before the --summary that allows it, so whether the two go together can be
    // judged only once the whole line has been read.
    QTest::newRow("--pdf= before") << QStringList{u"--pdf=out.pdf"_s, u"--summary"_s, u"a.csv"_s, u"b.csv"_s}
                                   << QStringList{u"a.csv"_s, u"b.csv"_s} << u"out.pdf"_s;
    QTest::newRow("a source after --") << QStringList{u"--summary"_s, u"--"_s, u"--odd.csv"_s}
                                       << QStringList{u"--odd.csv"_s} << QString();
}

void TestCommandLine::summaries()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, sources);
    QFETCH(QString, pdf);

    arguments.prepend(u"kestrand"_s);
    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.error, QString());
    QCOMPARE(line.action, CommandLine::Action::Summary);
    QCOMPARE(line.sources, sources);
    QCOMPARE(line.pdfPath, pdf);
}

void TestCommandLine::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");

    // These rows expect only an action and an empty error. What the other fields hold for each
    // action is left to the tables of that action.
    QTest::newRow("-h") << QStringList{u"-h"_s} << CommandLine::Action::Help;
    QTest::newRow("--help") << QStringList{u"--help"_s} << CommandLine::Action::Help;
    // Help is given whatever else the line holds, as long as it parses.
    QTest::newRow("--help with two passages") << QStringList{u"a"_s, u"b"_s, u"--help"_s} << CommandLine::Action::Help;
    QTest::newRow("--help beside -platform")
        << QStringList{u"-platform"_s, u"xcb"_s, u"--help"_s} << CommandLine::Action::Help;
    QTest::newRow("-v") << QStringList{u"-v"_s} << CommandLine::Action::Version;
    // A passage beside --version is no reason to refuse the line: the answer is still the version.
    QTest::newRow("--version") << QStringList{u"--version"_s, u"p.txt"_s} << CommandLine::Action::Version;
    QTest::newRow("--check") << QStringList{u"--check"_s, u"p.txt"_s} << CommandLine::Action::Check;
    // A missing passage does not make --check a refusal. The parser accepts the line.
    QTest::newRow("--check, no passage: data.txt") << QStringList{u"--check"_s} << CommandLine::Action::Check;
    QTest::newRow("--check after the passage") << QStringList{u"p.txt"_s, u"--check"_s} << CommandLine::Action::Check;
    // Help wins over another action, even one that comes earlier in the line, so it has to be
    // decided before the actions are weighed against each other.
    QTest::newRow("--help beside --check") << QStringList{u"--check"_s, u"--help"_s} << CommandLine::Action::Help;
    QTest::newRow("--check-results URI") << QStringList{u"--check-results"_s, u"postgres://lab@db/exams"_s}
                                         << CommandLine::Action::CheckResults;
    QTest::newRow("--check-results=FILE")
        << QStringList{u"--check-results=r.csv"_s} << CommandLine::Action::CheckResults;
}

void TestCommandLine::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);

    arguments.prepend(u"kestrand"_s);
    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.error, QString());
    QCOMPARE(line.action, action);
}

// Each refusal is one line that says what is wrong.
void TestCommandLine::refuses_data()
{
    // The says column holds a fragment that must occur somewhere in the error, not the whole
    // message. The wording around it may change freely, but the fragments below pin the option,
    // the value or the reason that the user must see.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");

    QTest::newRow("unknown long option") << QStringList{u"--resluts"_s, u"r.csv"_s} << u"'--resluts'"_s;
    QTest::newRow("unknown short option") << QStringList{u"-x"_s} << u"'-x'"_s;
    // The closing quote right after -foo matters: the refusal names the option without its value,
    // so '-foo=1' in the message would fail this row.
    QTest::newRow("unknown single-dash word") << QStringList{u"-foo=1"_s} << u"'-foo'"_s;
    // -h and -v are both known, yet -hv is refused whole and is not read as the two run together.
    QTest::newRow("short options run together") << QStringList{u"-hv"_s} << u"'-hv'"_s;
    // Both passages are named, in their order, and the quotes show where each begins and ends,
    // since the second has a space in it.
    QTest::newRow("two passages") << QStringList{u"a.txt"_s, u"b b.txt"_s} << u"'a.txt', 'b b.txt'"_s;
    QTest::newRow("an empty passage name") << QStringList{u""_s} << u"passage"_s;
    QTest::newRow("--results without a value") << QStringList{u"--results"_s} << u"--results"_s;
    QTest::newRow("--results=") << QStringList{u"--results="_s} << u"--results"_s;
    QTest::newRow("--results twice") << QStringList{u"--results=a"_s, u"--results=b"_s} << u"--results"_s;
    QTest::newRow("--candidate without a value") << QStringList{u"--candidate"_s} << u"--candidate"_s;
    QTest::newRow("an empty name") << QStringList{u"--candidate="_s} << u"empty"_s;
    // U+3000, the ideographic space, counts as white space for trimming, so this value is reduced
    // to nothing and gets the same refusal as --candidate= above.
    QTest::newRow("a name of spaces") << QStringList{u"--candidate"_s, u" \u3000 "_s} << u"empty"_s;
    QTest::newRow("a name with a line end") << QStringList{u"--candidate"_s, u"王\n小明"_s} << u"line end"_s;
    // Trimming would remove a carriage return at the end and leave a good name, so the characters
    // have to be checked before the name is trimmed. The same order makes a trailing line end an
    // error, while trailing spaces are merely dropped.
    QTest::newRow("a name with a carriage return") << QStringList{u"--candidate"_s, u"王小明\r"_s} << u"line end"_s;
    QTest::newRow("a name with a tab") << QStringList{u"--candidate"_s, u"王\t小明"_s} << u"control"_s;
    // U+2028 is neither a line feed nor a carriage return, but it breaks a line in Unicode text,
    // so it is refused as a line end like those two.
    QTest::newRow("a name with a line separator") << QStringList{u"--candidate"_s, u"王\u2028小明"_s} << u"line end"_s;
    QTest::newRow("--candidate twice") << QStringList{u"--candidate=a"_s, u"--candidate=b"_s} << u"--candidate"_s;
    // Shown in a title or a spreadsheet, these reorder what follows them, so
    // one name could pass for another.
    QTest::newRow("a name with a right-to-left override")
        << QStringList{u"--candidate"_s, u"王\u202E明小"_s} << u"direction"_s;
    QTest::newRow("a name with a left-to-right embedding")
        << QStringList{u"--candidate"_s, u"\u202A王小明"_s} << u"direction"_s;
    QTest::newRow("a name with a pop of directional formatting")
        << QStringList{u"--candidate"_s, u"王小明\u202C"_s} << u"direction"_s;
    QTest::newRow("a name with a first-strong isolate")
        << QStringList{u"--candidate"_s, u"王\u2068小明"_s} << u"direction"_s;
    QTest::newRow("a name with a pop of directional isolate")
        << QStringList{u"--candidate"_s, u"王小明\u2069"_s} << u"direction"_s;
    QTest::newRow("a name with a right-to-left mark")
        << QStringList{u"--candidate"_s, u"王\u200F小明"_s} << u"direction"_s;
    // Unseen, a format character makes a name that looks like another;
    // nothing but combining marks shows as no name at all.
    const QString format = u"name holds an invisible format character"_s;
    // The expected words start at "name", leaving out whose name it is. The seat's rows further
    // down spell out "seat's name", so a message that spoke of the wrong one would fail there.
    QTest::newRow("a name of zero-width spaces") << QStringList{u"--candidate"_s, u"\u200B\u200B"_s} << format;
    // The outer spaces are white space but the three characters between them are not, so trimming
    // does not empty this name. It is refused for its format characters, not as empty.
    QTest::newRow("a name of joiners and spaces") << QStringList{u"--candidate"_s, u" \u200C\u200D\u2060 "_s} << format;
    QTest::newRow("a name of a byte-order mark") << QStringList{u"--candidate"_s, u"\uFEFF"_s} << format;
    QTest::newRow("a name of a soft hyphen") << QStringList{u"--candidate"_s, u"\u00AD"_s} << format;
    QTest::newRow("a name with a zero-width space inside")
        << QStringList{u"--candidate"_s, u"王\u200B小明"_s} << format;
    QTest::newRow("a name with a zero-width joiner inside")
        << QStringList{u"--candidate"_s, u"王\u200D小明"_s} << format;
    QTest::newRow("a name after a byte-order mark") << QStringList{u"--candidate"_s, u"\uFEFF王小明"_s} << format;
    // U+E0041 is stored as two surrogates, and neither half has the format category on its own.
    // The check must look at whole code points to find it.
    QTest::newRow("a name with a tag character, beyond the Basic Multilingual Plane")
        << QStringList{u"--candidate"_s, u"王\U000E0041小明"_s} << format;
    const QString marks = u"name is made only of combining marks"_s;
    QTest::newRow("a name of combining marks") << QStringList{u"--candidate"_s, u"\u0301\u0302"_s} << marks;
    // After the outer spaces are trimmed, a U+3000 still stands between the two marks. It does not
    // save the name: spaces do not count as something to see. U+20DD is an enclosing mark, so that
    // category counts as a mark too, not just the nonspacing one of U+0301.
    QTest::newRow("a name of combining marks between spaces")
        << QStringList{u"--candidate"_s, u" \u0301\u3000\u20DD "_s} << marks;
    QTest::newRow("a name of a variation selector alone") << QStringList{u"--candidate"_s, u"\U000E0100"_s} << marks;
    QTest::newRow("--seat without a value") << QStringList{u"--seat"_s} << u"--seat"_s;
    QTest::newRow("an empty seat") << QStringList{u"--seat="_s} << u"seat's name is empty"_s;
    QTest::newRow("a seat with a line end")
        << QStringList{u"--seat"_s, u"A\n12"_s} << u"seat's name holds a line end"_s;
    QTest::newRow("a seat with an isolate")
        << QStringList{u"--seat"_s, u"\u2066A12"_s} << u"seat's name holds a control character of text direction"_s;
    // Of the two characters, U+3000 is a space and U+2060 is a format character, and the message
    // speaks of the latter. The seat goes by the same order of reasons as a candidate's name.
    QTest::newRow("a seat of invisible characters")
        << QStringList{u"--seat"_s, u"\u2060\u3000"_s} << u"seat's name holds an invisible format character"_s;
    QTest::newRow("a seat with a zero-width space")
        << QStringList{u"--seat"_s, u"A\u200B12"_s} << u"seat's name holds an invisible format character"_s;
    QTest::newRow("a seat of a combining mark")
        << QStringList{u"--seat"_s, u"\u0300"_s} << u"seat's name is made only of combining marks"_s;
    QTest::newRow("--seat twice") << QStringList{u"--seat=a"_s, u"--seat=b"_s} << u"--seat"_s;
    // A flag that is handed a value is a fault in parsing, and that comes before help: the line is
    // refused instead of answered.
    QTest::newRow("a value given to --help") << QStringList{u"--help=yes"_s} << u"--help"_s;
    QTest::newRow("-platform without a value") << QStringList{u"-platform"_s} << u"-platform"_s;
    QTest::newRow("--codes without text") << QStringList{u"--codes"_s} << u"--codes needs"_s;
    // There are two arguments, so a count alone would accept the line. Together they hold only
    // white space, which leaves no character to look up.
    QTest::newRow("--codes with spaces only") << QStringList{u"--codes"_s, u" "_s, u"\t"_s} << u"--codes needs"_s;
    QTest::newRow("--codes with --results")
        << QStringList{u"--codes"_s, u"中"_s, u"--results=r.csv"_s} << u"--codes takes"_s;
    QTest::newRow("--codes with --check") << QStringList{u"--codes"_s, u"中"_s, u"--check"_s} << u"--codes takes"_s;
    QTest::newRow("--check with two passages") << QStringList{u"--check"_s, u"a"_s, u"b"_s} << u"one passage"_s;
    QTest::newRow("--check with --results") << QStringList{u"--check"_s, u"--results=r.csv"_s} << u"--check takes"_s;
    QTest::newRow("--check with --candidate") << QStringList{u"--check"_s, u"--candidate=王"_s} << u"--check takes"_s;
    QTest::newRow("--check with --seat") << QStringList{u"--check"_s, u"--seat=A1"_s} << u"--check takes"_s;
    QTest::newRow("a value given to --check") << QStringList{u"--check=p.txt"_s} << u"--check"_s;
    QTest::newRow("a value given to --sign-in") << QStringList{u"--sign-in=王小明"_s} << u"--sign-in"_s;
    QTest::newRow("--check with --check-input") << QStringList{u"--check"_s, u"--check-input"_s} << u"--check takes"_s;
    QTest::newRow("--check-results with --sign-in")
        << QStringList{u"--check-results=r.csv"_s, u"--sign-in"_s} << u"--check-results takes"_s;
    QTest::newRow("--check-results without a value") << QStringList{u"--check-results"_s} << u"--check-results"_s;
    // An empty value is told apart from a missing one: this row asks for the words
    // "--check-results needs", while the row without any value asks only that the option be named.
    QTest::newRow("--check-results=") << QStringList{u"--check-results="_s} << u"--check-results needs"_s;
    QTest::newRow("--check-results with a passage")
        << QStringList{u"--check-results=r.csv"_s, u"p.txt"_s} << u"--check-results takes"_s;
    QTest::newRow("--check-results with --results")
        << QStringList{u"--check-results=r.csv"_s, u"--results=s.csv"_s} << u"--check-results takes"_s;
    QTest::newRow("--check-results twice")
        << QStringList{u"--check-results=r.csv"_s, u"--check-results=s.csv"_s} << u"--check-results takes"_s;
    QTest::newRow("--summary without a source") << QStringList{u"--summary"_s} << u"--summary needs"_s;
    // One empty name refuses the whole line, although a.csv beside it is a usable source.
    QTest::newRow("--summary of an empty name") << QStringList{u"--summary"_s, u"a.csv"_s, u""_s} << u"is empty"_s;
    QTest::newRow("--summary with --results")
        << QStringList{u"--summary"_s, u"a.csv"_s, u"--results=r.csv"_s} << u"--summary takes"_s;
    QTest::newRow("--summary with --candidate")
        << QStringList{u"--summary"_s, u"a.csv"_s, u"--candidate=王"_s} << u"--summary takes"_s;
    QTest::newRow("--summary with --check")
        << QStringList{u"--summary"_s, u"--check"_s, u"a.csv"_s} << u"--summary takes"_s;
    QTest::newRow("--pdf without --summary") << QStringList{u"--pdf=o.pdf"_s, u"a.csv"_s} << u"--pdf goes with"_s;
    QTest::newRow("--pdf without a value") << QStringList{u"--summary"_s, u"a.csv"_s, u"--pdf"_s} << u"--pdf"_s;
    QTest::newRow("--pdf=") << QStringList{u"--summary"_s, u"a.csv"_s, u"--pdf="_s} << u"--pdf needs"_s;
    QTest::newRow("--pdf twice") << QStringList{u"--summary"_s, u"a.csv"_s, u"--pdf=o.pdf"_s, u"--pdf=p.pdf"_s}
                                 << u"--pdf given more than once"_s;
    // The usual form of an id: 32 hexadecimal digits and four hyphens, 36 characters in all. The
    // bad ids below are each made from it by a single change, so each row fails for one reason
    // only.
    const QString id = u"3f2504e0-4f89-41d3-9a0c-0305e82c3301"_s;
    // The count in the refusal covers the arguments beside --slip and not the option itself, hence
    // 0 here, then 2 and 4 in the next rows.
    QTest::newRow("--slip without its arguments") << QStringList{u"--slip"_s} << u"0 given"_s;
    QTest::newRow("--slip without OUT.pdf") << QStringList{u"--slip"_s, u"r.csv"_s, id} << u"2 given"_s;
    QTest::newRow("--slip with four arguments")
        << QStringList{u"--slip"_s, u"r.csv"_s, id, u"a.pdf"_s, u"b.pdf"_s} << u"4 given"_s;
    QTest::newRow("--slip with an empty source") << QStringList{u"--slip"_s, u""_s, id, u"a.pdf"_s} << u"needs"_s;
    QTest::newRow("--slip with an empty OUT.pdf") << QStringList{u"--slip"_s, u"r.csv"_s, id, u""_s} << u"needs"_s;
    // chopped(1) drops the last character, leaving 35 with all the hyphens still in place.
    QTest::newRow("--slip, an id of 35 digits")
        << QStringList{u"--slip"_s, u"r.csv"_s, id.chopped(1), u"a.pdf"_s} << u"is not an exam id"_s;
    // QUuid reads an id in braces as well as a bare one, so a successful conversion is not enough
    // to accept an argument: the text itself has to have the bare form.
    QTest::newRow("--slip, an id in braces")
        << QStringList{u"--slip"_s, u"r.csv"_s, u"{%1}"_s.arg(id), u"a.pdf"_s} << u"is not an exam id"_s;
    // Replacing the first character keeps the length at 36 and the hyphens where they were, so
    // only a check of the digits themselves can refuse this one.
    QTest::newRow("--slip, an id with a g")
        << QStringList{u"--slip"_s, u"r.csv"_s, u"g"_s + id.mid(1), u"a.pdf"_s} << u"is not an exam id"_s;
    // The place decides the meaning: the second argument is tested as the id whatever the first
    // looks like, so the message quotes r.csv.
    QTest::newRow("--slip, the arguments swapped")
        << QStringList{u"--slip"_s, id, u"r.csv"_s, u"a.pdf"_s} << u"'r.csv' is not an exam id"_s;
    QTest::newRow("--slip with --results")
        << QStringList{u"--slip"_s, u"--results=r.csv"_s, u"r.csv"_s, id, u"a.pdf"_s} << u"no other option"_s;
    QTest::newRow("--slip with --candidate")
        << QStringList{u"--slip"_s, u"--candidate=王"_s, u"r.csv"_s, id, u"a.pdf"_s} << u"no other option"_s;
    QTest::newRow("--slip with --sign-in")
        << QStringList{u"--slip"_s, u"--sign-in"_s, u"r.csv"_s, id, u"a.pdf"_s} << u"no other option"_s;
    // --check comes first in the line, yet the refusal is the one of --slip. The rank of the
    // actions decides, not their order on the command line.
    QTest::newRow("--slip with --check") << QStringList{u"--check"_s, u"--slip"_s, u"r.csv"_s, id, u"a.pdf"_s}
                                         << u"no other option"_s;
    QTest::newRow("--slip with --summary")
        << QStringList{u"--slip"_s, u"--summary"_s, u"r.csv"_s, id, u"a.pdf"_s} << u"no other option"_s;
    QTest::newRow("--slip with --pdf") << QStringList{u"--slip"_s, u"--pdf=o.pdf"_s, u"r.csv"_s, id, u"a.pdf"_s}
                                       << u"no other option"_s;
}

void TestCommandLine::refuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);

    arguments.prepend(u"kestrand"_s);
    const CommandLine line = parseCommandLine(arguments);
    // The action is compared before the words, so a line accepted by mistake fails here even if
    // its error happens to hold the fragment.
    QCOMPARE(line.action, CommandLine::Action::Refuse);
    QVERIFY2(line.error.contains(says), qPrintable(line.error));
    // The error must stay on one line even when the argument it is about holds a line end, as in
    // the rows for names with one.
    QVERIFY2(!line.error.contains(u'\n'), qPrintable(line.error));
}

// Which options go with which action: an option the action does not take
// would be silently ignored, so it is refused in the action's words; when
// two actions are asked for, the first of --slip, --summary, --codes,
// --check and --check-results refuses the other.
void TestCommandLine::combinations_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("says");  // the refusal's words; empty: accepted

    const QString id = u"3f2504e0-4f89-41d3-9a0c-0305e82c3301"_s;
    // One way to start the program, from which the rows are built. given is a complete line that
    // the parser accepts as it stands, and option is the single argument that gets added to
    // another action's line. takes lists the options that may follow given; any other from the
    // shared list must bring back refusal, word for word.
    struct Asked {
        const char* name;
        CommandLine::Action action;
        QString option;  // the option that asks for it; empty: an exam
        QStringList given;
        QString refusal;
        QStringList takes;
    };
    // The order is the rank: an entry must refuse every entry after it. The exam has to stay last,
    // because its option is empty and, placed earlier, the loop below would append an empty
    // argument to the lines of the later actions.
    const QList<Asked> actions{
        {"--slip",
         CommandLine::Action::Slip,
         u"--slip"_s,
         {u"--slip"_s, u"r.csv"_s, id, u"a.pdf"_s},
         u"--slip takes RESULTS_SOURCE EXAM_ID OUT.pdf only, no other option (--slip 只接成績來源、考試編號和 PDF 檔名)"_s,
         {}},
        {"--summary",
         CommandLine::Action::Summary,
         u"--summary"_s,
         {u"--summary"_s, u"a.csv"_s},
         u"--summary takes results files or URIs and --pdf only (--summary 只讀取成績)"_s,
         {u"--pdf=o.pdf"_s}},
        {"--progress",
         CommandLine::Action::Progress,
         u"--progress"_s,
         {u"--progress"_s},
         u"--progress takes --results only (--progress 只讀取練習紀錄)"_s,
         {u"--results=s.csv"_s}},
        {"--check",
         CommandLine::Action::Check,
         u"--check"_s,
         {u"--check"_s, u"p.txt"_s},
         u"--check takes a passage only, not --results, --candidate, --seat, --sign-in or --check-input "
         u"(--check 只檢查題目檔)"_s,
         {}},
        {"--check-results",
         CommandLine::Action::CheckResults,
         u"--check-results=t.csv"_s,
         {u"--check-results=t.csv"_s},
         u"--check-results takes one FILE or URI only (--check-results 只檢查成績的去處)"_s,
         {}},
        {"--sitting-new",
         CommandLine::Action::SittingNew,
         u"--sitting-new"_s,
         {u"--sitting-new"_s, u"postgresql://ms_lin@db/exams"_s, u"第一場"_s, u"p.txt"_s},
         u"--sitting-new takes URI NAME PASSAGE, --room, --roster and --same-stretch only "
         u"(--sitting-new 只接網址、場次名稱、題目檔、--room、--roster 和 --same-stretch)"_s,
         {u"--room=301"_s, u"--roster=r.csv"_s, u"--same-stretch"_s}},
        {"--sitting-start",
         CommandLine::Action::SittingStart,
         u"--sitting-start"_s,
         {u"--sitting-start"_s, u"postgresql://ms_lin@db/exams"_s, id},
         u"--sitting-start takes URI ID and --in only (--sitting-start 只接網址、場次編號和 --in)"_s,
         {u"--in=10"_s}},
        {"--sitting-report",
         CommandLine::Action::SittingReport,
         u"--sitting-report"_s,
         {u"--sitting-report"_s, u"postgresql://ms_lin@db/exams"_s, id},
         u"--sitting-report takes URI ID and --pdf only (--sitting-report 只接網址、場次編號和 --pdf)"_s,
         {u"--pdf=o.pdf"_s}},
        {"an exam",
         CommandLine::Action::Run,
         QString(),
         {u"p.txt"_s},
         u"--pdf goes with --summary or --sitting-report only, --room, --roster and --same-stretch with "
         u"--sitting-new, --in with --sitting-start (--pdf 只用於 --summary 和 --sitting-report，--room、--roster、"
         u"--same-stretch 只用於 --sitting-new，--in 只用於 --sitting-start)"_s,
         {u"--results=s.csv"_s, u"--candidate=王"_s, u"--seat=A1"_s, u"--sign-in"_s, u"--check-input"_s,
          u"--practice"_s}},
    };
    // These strings are looked up in takes by exact comparison, value included. An option written
    // as --results=r.csv here and --results=s.csv there would not be found, and its row would then
    // expect a refusal.
    const QStringList options{u"--results=s.csv"_s, u"--candidate=王"_s, u"--seat=A1"_s,  u"--sign-in"_s,
                              u"--check-input"_s,   u"--pdf=o.pdf"_s,    u"--room=301"_s, u"--roster=r.csv"_s,
                              u"--same-stretch"_s,  u"--in=10"_s,        u"--practice"_s};
    // Indexes are used instead of a range-for because the inner loop has to begin at the entry
    // after this one, so that each pair of actions is met once.
    for (qsizetype a = 0; a < actions.size(); ++a) {
        const Asked& asked = actions[a];
        for (const QString& option : options) {
            const bool taken = asked.takes.contains(option);
            // The 9 actions with the 11 options give 99 rows. For example, --summary with
            // --pdf=o.pdf expects Summary and no error, while --summary with --seat=A1 expects
            // Refuse and the refusal of --summary.
            QTest::addRow("%s with %s", asked.name, qPrintable(option))
                << asked.given + QStringList{option} << (taken ? asked.action : CommandLine::Action::Refuse)
                << (taken ? QString() : asked.refusal);
        }
        // Another action beside it, either way round: the first asked refuses the later.
        for (qsizetype b = a + 1; b < actions.size(); ++b) {
            // The exam has no option that asks for it, so there is nothing to append for it as the
            // later action.
            if (actions[b].option.isEmpty())
                continue;
            QTest::addRow("%s with %s", asked.name, actions[b].name)
                << asked.given + QStringList{actions[b].option} << CommandLine::Action::Refuse << asked.refusal;
            // Only the option of the higher action is appended, without its arguments: --check
            // p.txt --slip leaves --slip with one argument instead of three. The expected words
            // are still that it takes no other option, so the parser must look for clashing
            // options before it counts arguments.
            QTest::addRow("%s with %s", actions[b].name, asked.name)
                << actions[b].given + QStringList{asked.option} << CommandLine::Action::Refuse << asked.refusal;
        }
    }
}

void TestCommandLine::combinations()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, says);

    arguments.prepend(u"kestrand"_s);
    const CommandLine line = parseCommandLine(arguments);
    // The whole error is compared here, not a fragment as in refuses(). An accepted row has an
    // empty says, so the same line also proves that it brought no error.
    QCOMPARE(line.error, says);
    QCOMPARE(line.action, action);
}

void TestCommandLine::slip_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("examId");
    QTest::addColumn<QString>("pdf");
    const QString id = u"3f2504e0-4f89-41d3-9a0c-0305e82c3301"_s;
    QTest::newRow("a file") << QStringList{u"--slip"_s, u"班級 甲.csv"_s, id, u"成績單.pdf"_s} << u"班級 甲.csv"_s << id
                            << u"成績單.pdf"_s;
    // The id goes in with capitals and must come out in lower case, so the expected value is id
    // itself. The URI beside it keeps its own letters unchanged.
    QTest::newRow("a URI, the id in capitals")
        << QStringList{u"--slip"_s, u"postgresql://teacher@db/exams"_s, id.toUpper(), u"/tmp/s.pdf"_s}
        << u"postgresql://teacher@db/exams"_s << id << u"/tmp/s.pdf"_s;
    // The three arguments stand before --slip, and xcb before them belongs to -platform. They are
    // told apart only by their order once the options have been taken out.
    QTest::newRow("--slip last, beside -platform")
        << QStringList{u"-platform"_s, u"xcb"_s, u"r.csv"_s, id, u"s.pdf"_s, u"--slip"_s} << u"r.csv"_s << id
        << u"s.pdf"_s;
    // The -- may stand between the arguments: it ends the options there and is not counted as one
    // of the three.
    QTest::newRow("OUT.pdf that looks like an option, after --")
        << QStringList{u"--slip"_s, u"r.csv"_s, id, u"--"_s, u"-s.pdf"_s} << u"r.csv"_s << id << u"-s.pdf"_s;
}

// kestrand --slip: the results source, the exam id in the records' own
// lower case, and the PDF, as given.
void TestCommandLine::slip()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, results);
    QFETCH(QString, examId);
    QFETCH(QString, pdf);

    arguments.prepend(u"kestrand"_s);
    const CommandLine line = parseCommandLine(arguments);
    // QVERIFY2 is used in place of QCOMPARE so that a refusal prints its reason.
    QVERIFY2(line.action == CommandLine::Action::Slip, qPrintable(line.error));
    QCOMPARE(line.resultsPath, results);
    QCOMPARE(line.examId, examId);
    QCOMPARE(line.pdfPath, pdf);
    // The source, the id and the PDF are bare arguments just as a passage is, so this checks that
    // none of them also landed in passagePath.
    QVERIFY(line.passagePath.isEmpty() && line.candidate.isEmpty() && line.seat.isEmpty());
}

void TestCommandLine::codes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::newRow("one argument") << QStringList{u"--codes"_s, u"難中"_s} << u"難中"_s;
    // Each argument's characters, one after another, spaces as given.
    QTest::newRow("several") << QStringList{u"--codes"_s, u"中 文"_s, u"字"_s} << u"中 文字"_s;
    // xcb is the value of -platform and must not be joined to the text: the result is 中 alone,
    // though both stand before --codes.
    QTest::newRow("--codes last, beside -platform")
        << QStringList{u"-platform"_s, u"xcb"_s, u"中"_s, u"--codes"_s} << u"中"_s;
    QTest::newRow("a text that looks like an option, after --")
        << QStringList{u"--codes"_s, u"--"_s, u"-中"_s} << u"-中"_s;
}

// kestrand --codes TEXT: the text to look up, and nothing else.
void TestCommandLine::codes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);

    arguments.prepend(u"kestrand"_s);
    const CommandLine line = parseCommandLine(arguments);
    QVERIFY2(line.action == CommandLine::Action::Codes, qPrintable(line.error));
    QCOMPARE(line.text, text);
    // The text arrives as bare arguments, and none of them may be kept as a passage too.
    QVERIFY(line.passagePath.isEmpty() && line.resultsPath.isEmpty());
}

// The sitting's commands: what each takes, in the fields it fills (a URI,
// a name, a passage, a room, a roster, the stretch, the id, the start's
// delay, the PDF), or its refusal's words.
void TestCommandLine::sittings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("configuredRoom");  // room= in the user's file; empty: none
    QTest::addColumn<CommandLine::Action>("action");
    // Nine values in a fixed order, which sittings() rebuilds from the CommandLine. They are
    // compared by place, so adding a field means changing every accepted row and that list
    // together.
    QTest::addColumn<QStringList>("fields");  // resultsPath, sittingName, passagePath, room, rosterPath,
                                              // sameStretch, sittingId, startInMs, pdfPath
    QTest::addColumn<QString>("says");        // a refusal's words; empty: accepted

    const QString uri = u"postgresql://ms_lin@db/exams"_s;
    const QString id = u"3f2504e0-4f89-41d3-9a0c-0305e82c3301"_s;
    using Action = CommandLine::Action;
    // The sitting's name loses its outer spaces. The last values read: same stretch on as 1, no id
    // yet, the start's delay at its default of 5000 ms since --in was not given, and no PDF.
    QTest::newRow("new, all given")
        << QStringList{u"--sitting-new"_s, uri,      u" 第一場 "_s,          u"p.txt"_s,
                       u"--room"_s,        u"301"_s, u"--roster=名單.csv"_s, u"--same-stretch"_s}
        << QString() << Action::SittingNew
        << QStringList{uri, u"第一場"_s, u"p.txt"_s, u"301"_s, u"名單.csv"_s, u"1"_s, QString(), u"5000"_s, QString()}
        << QString();
    // Without --room the room comes from the configuration, so 302 appears although it is nowhere
    // in the arguments. The next row gives --room=303 as well, and the command line wins.
    QTest::newRow("new, the configured room")
        << QStringList{u"--sitting-new"_s, uri, u"第一場"_s, u"p.txt"_s} << u"302"_s << Action::SittingNew
        << QStringList{uri, u"第一場"_s, u"p.txt"_s, u"302"_s, QString(), u"0"_s, QString(), u"5000"_s, QString()}
        << QString();
    QTest::newRow("new, the room given over the configured")
        << QStringList{u"--sitting-new"_s, uri, u"第一場"_s, u"p.txt"_s, u"--room=303"_s} << u"302"_s
        << Action::SittingNew
        << QStringList{uri, u"第一場"_s, u"p.txt"_s, u"303"_s, QString(), u"0"_s, QString(), u"5000"_s, QString()}
        << QString();
    // --in is in seconds and may have a fraction, while the field is in milliseconds: 2.5 becomes
    // 2500. The id in capitals is stored in lower case.
    QTest::newRow("start, in capitals, in 2.5 s")
        << QStringList{u"--sitting-start"_s, uri, id.toUpper(), u"--in=2.5"_s} << QString() << Action::SittingStart
        << QStringList{uri, QString(), QString(), QString(), QString(), u"0"_s, id, u"2500"_s, QString()} << QString();
    QTest::newRow("report to a PDF") << QStringList{u"--sitting-report"_s, uri, id, u"--pdf"_s, u"r.pdf"_s} << QString()
                                     << Action::SittingReport
                                     << QStringList{uri,    QString(), QString(), QString(), QString(),
                                                    u"0"_s, id,        u"5000"_s, u"r.pdf"_s}
                                     << QString();
    // Stands in the fields column of refused rows, where sittings() returns before it reads the
    // fields.
    const QStringList none;
    // A sitting lives on a server, so a file name that --results would accept is refused here, and
    // quoted to show which argument was meant.
    QTest::newRow("new, a file for a server")
        << QStringList{u"--sitting-new"_s, u"r.csv"_s, u"第一場"_s, u"p.txt"_s} << QString() << Action::Refuse << none
        << u"--sitting-new needs a PostgreSQL URI, postgresql://..., not 'r.csv'"_s;
    QTest::newRow("new, its password hidden")
        << QStringList{u"--sitting-new"_s, u"postgres://ms_lin:secret@db/exams"_s, u"第一場"_s} << QString()
        << Action::Refuse << none << u"--sitting-new takes URI NAME PASSAGE, 2 given"_s;
    QTest::newRow("new, no passage") << QStringList{u"--sitting-new"_s, uri, u"第一場"_s} << QString() << Action::Refuse
                                     << none << u"takes URI NAME PASSAGE, 2 given"_s;
    // The sitting's name is trimmed before it is tested, so a single space counts as empty.
    QTest::newRow("new, an empty name") << QStringList{u"--sitting-new"_s, uri, u" "_s, u"p.txt"_s} << QString()
                                        << Action::Refuse << none << u"the sitting's name is empty"_s;
    QTest::newRow("new, a room with a line end")
        << QStringList{u"--sitting-new"_s, uri, u"第一場"_s, u"p.txt"_s, u"--room=3\n01"_s} << QString()
        << Action::Refuse << none << u"the room's name holds a line end"_s;
    QTest::newRow("new, --roster=") << QStringList{u"--sitting-new"_s, uri, u"第一場"_s, u"p.txt"_s, u"--roster="_s}
                                    << QString() << Action::Refuse << none << u"--roster needs a file name"_s;
    QTest::newRow("start, no id") << QStringList{u"--sitting-start"_s, uri} << QString() << Action::Refuse << none
                                  << u"--sitting-start takes URI ID, 1 given"_s;
    QTest::newRow("start, a name for an id") << QStringList{u"--sitting-start"_s, uri, u"第一場"_s} << QString()
                                             << Action::Refuse << none << u"'第一場' is not a sitting's id"_s;
    // -1 and 3601 lie just outside the range, and soon is no number. nan needs its own row because
    // QString converts it to a double without an error and every comparison with it is false: a
    // test for less than 0 or more than 3600 alone would let it through. The value -1 also shows
    // that an argument starting with a dash is taken as the value of --in.
    for (const QString& in : {u"-1"_s, u"3601"_s, u"soon"_s, u"nan"_s})
        QTest::addRow("start --in %s", qPrintable(in))
            << QStringList{u"--sitting-start"_s, uri, id, u"--in"_s, in} << QString() << Action::Refuse << none
            << u"--in %1: the start is 0 to 3600 seconds ahead"_s.arg(in);
    QTest::newRow("report, --pdf twice") << QStringList{u"--sitting-report"_s, uri, id, u"--pdf=a.pdf"_s,
                                                        u"--pdf=b.pdf"_s}
                                         << QString() << Action::Refuse << none << u"--pdf given more than once"_s;
    // The URI is the value of --invigilate itself, not a bare argument, and it is stored in
    // resultsPath, where the sitting commands keep their server too.
    QTest::newRow("invigilate") << QStringList{u"--invigilate"_s, uri} << QString() << Action::Invigilate
                                << QStringList{uri,    QString(), QString(), QString(), QString(),
                                               u"0"_s, QString(), u"5000"_s, QString()}
                                << QString();
    QTest::newRow("invigilate=, postgres://") << QStringList{u"--invigilate=postgres://ms_lin@db/exams"_s} << QString()
                                              << Action::Invigilate << QStringList{u"postgres://ms_lin@db/exams"_s,
                                                                                   QString(),
                                                                                   QString(),
                                                                                   QString(),
                                                                                   QString(),
                                                                                   u"0"_s,
                                                                                   QString(),
                                                                                   u"5000"_s,
                                                                                   QString()}
                                              << QString();
    QTest::newRow("invigilate a file") << QStringList{u"--invigilate"_s, u"r.csv"_s} << QString() << Action::Refuse
                                       << none << u"--invigilate needs a postgresql:// or postgres:// URI"_s;
    QTest::newRow("invigilate, no URI") << QStringList{u"--invigilate"_s} << QString() << Action::Refuse << none
                                        << u"--invigilate"_s;
    // Since the option has already taken the URI, any bare argument is one too many, and the
    // refusal names it.
    QTest::newRow("invigilate, a passage beside")
        << QStringList{u"--invigilate"_s, uri, u"p.txt"_s} << QString() << Action::Refuse << none
        << u"--invigilate takes one URI, and 'p.txt' beside it"_s;
    QTest::newRow("invigilate with --results") << QStringList{u"--invigilate"_s, uri, u"--results=r.csv"_s} << QString()
                                               << Action::Refuse << none << u"--invigilate takes a server's URI only"_s;
}

void TestCommandLine::sittings()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, configuredRoom);
    QFETCH(CommandLine::Action, action);
    QFETCH(QStringList, fields);
    QFETCH(QString, says);

    Configuration configuration;
    // A setting is its value, the file it came from and the file that locks it. The last is empty
    // here, so the room is configured but may be overridden. With no configured room the default
    // Configuration is passed on.
    if (!configuredRoom.isEmpty())
        configuration.room = {configuredRoom, u"/home/lab/.config/kestrand/kestrand.conf"_s, QString()};
    arguments.prepend(u"kestrand"_s);
    const CommandLine line = parseCommandLine(arguments, configuration);
    // Each string contains the empty one, so for an accepted row this line holds whatever the
    // error is, and the action and the fields compared below decide.
    QVERIFY2(line.error.contains(says), qPrintable(line.error));
    QCOMPARE(line.action, action);
    if (action == CommandLine::Action::Refuse)
        return;
    // Everything is turned into text so that one comparison covers all nine fields: the bool
    // becomes 0 or 1, the delay its decimal digits. The parentheses around the braces are needed,
    // since the preprocessor would otherwise split the list at its commas into separate macro
    // arguments.
    QCOMPARE(QStringList({line.resultsPath, line.sittingName, line.passagePath, line.room, line.rosterPath,
                          QString::number(int(line.sameStretch)), line.sittingId, QString::number(line.startInMs),
                          line.pdfPath}),
             fields);
}

// --practice and --progress: the candidate's history unless --results names
// another place; the configured results are a lab's, for its exams.
void TestCommandLine::practice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("configured");  // results= in the system's file; empty: none
    QTest::addColumn<bool>("locked");         // and locked there
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<bool>("practice");
    QTest::addColumn<QString>("results");  // "HISTORY": the candidate's own
    QTest::addColumn<QString>("says");

    const QString lab = u"/srv/lab/results.csv"_s;
    // A marker, not a path: the history lies in a temporary folder that practice() makes for each
    // row, so its name is not yet known while the table is filled.
    const QString history = u"HISTORY"_s;
    // The complete refusal, compared whole in practice(). It names the file that holds the lock,
    // so the user can see where the rule comes from.
    const QString locked = u"--results cannot be given: results is locked in /etc/xdg/kestrand/kestrand.conf "
                           u"(results 已由系統設定檔 /etc/xdg/kestrand/kestrand.conf 鎖定，不能更改)"_s;
    const auto run = CommandLine::Action::Run;
    const auto progress = CommandLine::Action::Progress;
    const auto refused = CommandLine::Action::Refuse;
    QTest::newRow("--practice") << QStringList{u"--practice"_s} << u""_s << false << run << true << history << u""_s;
    QTest::newRow("--practice PASSAGE") << QStringList{u"--practice"_s, u"p.txt"_s} << u""_s << false << run << true
                                        << history << u""_s;
    QTest::newRow("--practice --results") << QStringList{u"--practice"_s, u"--results=mine.csv"_s} << u""_s << false
                                          << run << true << u"mine.csv"_s << u""_s;
    // This row and the next have the same configured results. With --practice they are passed over
    // for the history, without it they are used, so practice never ends up in the lab's file
    // merely because one is configured.
    QTest::newRow("--practice, results configured: the history")
        << QStringList{u"--practice"_s} << lab << false << run << true << history << u""_s;
    QTest::newRow("an exam, results configured: the lab's")
        << QStringList{} << lab << false << run << false << lab << u""_s;
    // A lock forbids replacing the configured results by --results, but --practice alone does not
    // do that: it goes to the history and is accepted. Only the next row, which names a file, is
    // refused.
    QTest::newRow("--practice, results locked: the history")
        << QStringList{u"--practice"_s} << lab << true << run << true << history << u""_s;
    QTest::newRow("--practice --results, results locked")
        << QStringList{u"--practice"_s, u"--results=mine.csv"_s} << lab << true << refused << false << u""_s << locked;
    // The server and the id would both be good for an exam, so the refusal comes from --practice
    // alone.
    QTest::newRow("--practice in a sitting")
        << QStringList{u"--practice"_s, u"--results=postgresql://lab@db/exams"_s,
                       u"--sitting=3f2504e0-4f89-41d3-9a0c-0305e82c3301"_s}
        << u""_s << false << refused << false << u""_s
        << u"--practice cannot join a sitting: a sitting's exams are not practice (練習不能加入場次)"_s;
    // --progress sets practice as well, although the option is not given, and it finds the same
    // file as --practice does, so it reads what practice wrote.
    QTest::newRow("--progress") << QStringList{u"--progress"_s} << lab << false << progress << true << history << u""_s;
    QTest::newRow("--progress --results") << QStringList{u"--progress"_s, u"--results"_s, u"h.csv"_s} << u""_s << false
                                          << progress << true << u"h.csv"_s << u""_s;
    QTest::newRow("--progress PASSAGE") << QStringList{u"--progress"_s, u"p.txt"_s} << u""_s << false << refused
                                        << false << u""_s
                                        << u"--progress takes no passage, only --results (--progress 只讀取練習紀錄)"_s;
    // An empty value is not treated as a missing option: it does not fall back to the history but
    // is refused.
    QTest::newRow("--progress --results=")
        << QStringList{u"--progress"_s, u"--results="_s} << u""_s << false << refused << false << u""_s
        << u"--results needs a file name (--results 後面要有檔名)"_s;
}

void TestCommandLine::practice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, configured);
    QFETCH(bool, locked);
    QFETCH(CommandLine::Action, action);
    QFETCH(bool, practice);
    QFETCH(QString, results);
    QFETCH(QString, says);

    // A new empty folder for each row, removed with its contents when the slot returns, so the
    // user's real history is neither read nor touched.
    const QTemporaryDir data;
    // This has to be set before the parser is called, since the place of the history is worked out
    // during parsing. encodeName() gives the path in the bytes that the file system uses.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    Configuration configuration;
    const QString system = u"/etc/xdg/kestrand/kestrand.conf"_s;
    // The third member names the locking file: the system's file when the row is locked, an empty
    // string when the value is only a default.
    if (!configured.isEmpty())
        configuration.results = {configured, system, locked ? system : QString()};
    arguments.prepend(u"kestrand"_s);
    const CommandLine line = parseCommandLine(arguments, configuration);
    // The variable is cleared before the comparisons because a failed QCOMPARE returns at once and
    // would leave it pointing to a folder that is already gone. The parser's result is complete by
    // now.
    qunsetenv("XDG_DATA_HOME");

    QCOMPARE(line.error, says);
    QCOMPARE(line.action, action);
    QCOMPARE(line.practice, practice);
    // The marker is replaced by this row's real path, the folder with /kestrand/practice.csv after
    // it. Any other value, the empty one of a refusal included, is compared as it stands.
    QCOMPARE(line.resultsPath, results == u"HISTORY"_s ? data.path() + u"/kestrand/practice.csv"_s : results);
}

// The arguments as main() has them: one that is not UTF-8 is refused, named
// by its place and shown with its other bytes as \xHH, whatever it is
// (a passage, a results file, a name); the program's own path is not read.
void TestCommandLine::decodesArguments_data()
{
    // The program's path is element 0 of these rows, so the place named in an error is simply the
    // index in the list.
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QString>("says");  // empty: accepted
    QTest::addColumn<QString>("passage");

    // In UTF-8 the byte E9 opens a sequence of three, but a full stop follows, so it is invalid.
    // The expected text is a raw string: \xE9 there is four visible characters, not one byte.
    QTest::newRow("a passage in Latin-1")
        << QByteArrayList{"kestrand", "caf\xE9.txt"} << uR"(argument 1, 'caf\xE9.txt', is not UTF-8)"_s << u""_s;
    // The fourth byte, 5A, is the letter Z in ASCII and is shown as such. Only the bytes that do
    // not decode are written as \xHH.
    QTest::newRow("a results file in Big5") << QByteArrayList{"kestrand", "--results", "\xA6\xA8\xC1\x5A.csv", "p.txt"}
                                            << uR"(argument 2, '\xA6\xA8\xC1Z.csv', is not UTF-8)"_s << u""_s;
    // E5 B0 are the first two of the three bytes of 小. The complete 王 before them is shown as
    // itself, so the escape starts exactly where decoding fails.
    QTest::newRow("a name cut short") << QByteArrayList{"kestrand", "--candidate", "王\xE5\xB0"}
                                      << uR"(argument 2, '王\xE5\xB0', is not UTF-8)"_s << u""_s;
    QTest::newRow("a name after =") << QByteArrayList{"kestrand", "p.txt", "--candidate=\xFF"}
                                    << uR"(argument 2, '--candidate=\xFF', is not UTF-8)"_s << u""_s;
    // C0 AF would be the slash, 2F, spread over two bytes. UTF-8 allows only the shortest form, so
    // a decoder that merely added up the bits would wrongly accept it.
    QTest::newRow("an overlong slash") << QByteArrayList{"kestrand", "a\xC0\xAF"} << uR"('a\xC0\xAF')"_s << u""_s;
    // ED A0 80 follows the pattern of three bytes but gives U+D800, half of a surrogate pair,
    // which UTF-8 may not encode.
    QTest::newRow("a surrogate") << QByteArrayList{"kestrand", "\xED\xA0\x80"} << uR"('\xED\xA0\x80')"_s << u""_s;
    // F4 90 80 80 works out to U+110000, one past the last code point. The leading byte F4 is
    // valid in itself, so the second byte has to be checked with it.
    QTest::newRow("past U+10FFFF") << QByteArrayList{"kestrand", "\xF4\x90\x80\x80"} << uR"('\xF4\x90\x80\x80')"_s
                                   << u""_s;
    // The -- is counted as argument 1, so the place matches what the user typed, not the list left
    // after parsing.
    QTest::newRow("a passage after --") << QByteArrayList{"kestrand", "--", "\xFF.txt"}
                                        << uR"(argument 2, '\xFF.txt')"_s << u""_s;
    // Help would answer nearly any line, but the bytes are decoded before options are looked at,
    // so the refusal comes first.
    QTest::newRow("beside --help") << QByteArrayList{"kestrand", "--help", "\xFF"} << uR"(argument 2, '\xFF')"_s
                                   << u""_s;
    // Element 0 holds the same stray E9 as the first row and is accepted, because a folder's name
    // is not the user's argument.
    QTest::newRow("the program's own path, not read")
        << QByteArrayList{"/opt/caf\xE9/kestrand", "p.txt"} << u""_s << u"p.txt"_s;
    QTest::newRow("four bytes of UTF-8") << QByteArrayList{"kestrand", "\xF0\xA0\x80\x80.txt"} << u""_s
                                         << u"\U00020000.txt"_s;
}

void TestCommandLine::decodesArguments()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, says);
    QFETCH(QString, passage);

    // The pointers lead into the rows' own byte arrays, which stay alive until the slot ends. The
    // count is passed separately, with no null pointer at the end.
    std::vector<const char*> argv;
    for (const QByteArray& argument : std::as_const(arguments))
        argv.push_back(argument.constData());
    const CommandLine line = parseArguments(int(argv.size()), argv.data());
    if (says.isEmpty()) {
        QCOMPARE(line.error, QString());
        QCOMPARE(line.action, CommandLine::Action::Run);
        QCOMPARE(line.passagePath, passage);
        return;
    }
    QCOMPARE(line.action, CommandLine::Action::Refuse);
    QVERIFY2(line.error.contains(says), qPrintable(line.error));
    // Some rows give only the quoted argument as their fragment, so the reason is checked here for
    // all of them.
    QVERIFY2(line.error.contains(u"UTF-8"_s), qPrintable(line.error));
    // U+FFFD is what Qt puts in place of bytes it cannot decode. Finding it would mean that the
    // argument was converted first and its real bytes lost, instead of being written out as \xHH.
    QVERIFY2(!line.error.contains(u'\n') && !line.error.contains(QChar::ReplacementCharacter), qPrintable(line.error));
}

// A seat joining a sitting: on the sitting's server only, and the id given once.
void TestCommandLine::seats_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("sitting");
    QTest::addColumn<QString>("refusal");  // a part of the one line; empty: accepted

    const QString server = u"--results=postgresql://lab@db.example.org/exams"_s;
    const QString id = u"0b6f3c1e-2a44-4d0e-9a51-7c3e2f1d8b90"_s;
    QTest::newRow("with a server") << QStringList{server, u"--sitting"_s, id} << id << QString();
    // The spaces around the id are part of the one argument, since they follow the =. They are
    // dropped before the id's form is checked.
    QTest::newRow("=, trimmed, a candidate's number beside it")
        << QStringList{u"--sitting= "_s + id + u" "_s, u"--candidate=1130001"_s, server} << id << QString();
    QTest::newRow("postgres:// too") << QStringList{u"--results=postgres://lab@db/exams"_s, u"--sitting="_s + id} << id
                                     << QString();
    // A server without a sitting is an ordinary exam: the action is Run and the id stays empty.
    QTest::newRow("no sitting") << QStringList{server} << QString() << QString();
    // No configuration is passed in this test, so without --results there is no server for the
    // sitting to be on. The next row shows that a file does not do either.
    QTest::newRow("no results") << QStringList{u"--sitting="_s + id} << QString() << u"--sitting needs --results"_s;
    QTest::newRow("a results file") << QStringList{u"--results=r.csv"_s, u"--sitting="_s + id} << QString()
                                    << u"--sitting needs --results"_s;
    QTest::newRow("empty") << QStringList{server, u"--sitting="_s} << QString() << u"sitting's id"_s;
    QTest::newRow("spaces") << QStringList{server, u"--sitting= "_s} << QString() << u"sitting's id"_s;
    QTest::newRow("upper case, taken in lower")
        << QStringList{server, u"--sitting=0B6F3C1E-2A44-4D0E-9A51-7C3E2F1D8B90"_s} << id << QString();
    QTest::newRow("not an id") << QStringList{server, u"--sitting=17"_s} << QString() << u"is not a sitting's id"_s;
    QTest::newRow("an id in braces") << QStringList{server, u"--sitting={"_s + id + u"}"_s} << QString()
                                     << u"is not a sitting's id"_s;
    // Neither 1 nor 2 is a valid id, yet the message is about the repetition, so that is checked
    // before the form of the id.
    QTest::newRow("twice") << QStringList{server, u"--sitting=1"_s, u"--sitting=2"_s} << QString()
                           << u"--sitting given more than once"_s;
    // The value 1 would be refused as an id too, but the action speaks first: what does not go
    // with --check is not examined further.
    QTest::newRow("with --check") << QStringList{u"--check"_s, u"--sitting=1"_s} << QString() << u"--check takes"_s;
    QTest::newRow("with --summary") << QStringList{u"--summary"_s, u"a.csv"_s, u"--sitting=1"_s} << QString()
                                    << u"--summary takes"_s;
    QTest::newRow("with --slip") << QStringList{u"--slip"_s, u"a.csv"_s, u"3f2504e0-4f89-41d3-9a0c-0305e82c3301"_s,
                                                u"o.pdf"_s, u"--sitting=1"_s}
                                 << QString() << u"--slip takes"_s;
}

void TestCommandLine::seats()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, sitting);
    QFETCH(QString, refusal);

    arguments.prepend(u"kestrand"_s);
    const CommandLine line = parseCommandLine(arguments);
    if (refusal.isEmpty()) {
        QCOMPARE(line.error, QString());
        QCOMPARE(line.action, CommandLine::Action::Run);
        QCOMPARE(line.sittingId, sitting);
    } else {
        QCOMPARE(line.action, CommandLine::Action::Refuse);
        QVERIFY2(line.error.contains(refusal), qPrintable(line.error));
        // A refused line must not carry an id, even where the one given was well formed, as in the
        // rows without a server.
        QCOMPARE(line.sittingId, QString());
    }
}
// No application object is made: the parser gets its arguments directly, so Qt has no chance to
// remove its own options, such as -platform, before the rows are parsed. The moc output is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
