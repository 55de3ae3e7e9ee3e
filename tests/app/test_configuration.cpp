// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"
#include "app/configuration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks how settings from two configuration files and the command line become one CommandLine.
// Each table-driven test writes its row's file texts, reads them with readConfiguration, hands the
// result to parseCommandLine with the row's arguments, and compares the outcome. The environment
// has to be set first, since the paths the tests write to and remove are worked out from it. The
// two files are the state the rows share, so they are removed before each row. Passages and
// results files are only named in the rows; none is created.
Q_DECLARE_METATYPE(CommandLine::Action)

// The system's file, the user's and the command line together, through the
// files QSettings' scopes name: XDG_CONFIG_DIRS and XDG_CONFIG_HOME point
// into a folder of the test's own before anything reads them.
class TestConfiguration : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name: initTestCase() runs once before the others, init() before
    // each test function and again before each row of a table, and a slot ending in _data fills
    // the table for the slot it is named after. Renaming one of a pair parts the test from its
    // rows.
    void initTestCase();
    void filesFollowTheEnvironment();
    void combines_data();
    void combines();
    void centre_data();
    void centre();
    void room_data();
    void room();
    void summaryOfTheConfiguredResults_data();
    void summaryOfTheConfiguredResults();
    void init();

private:
    // "@system@" and "@user@" in `text`: the folders of the two files.
    QString expand(QString text) const;
    // Null `contents` writes nothing, which is how a row says that a file is absent; an empty
    // string that is not null makes an empty file. The text is written as it stands, without
    // expand().
    void write(const QString& path, const QString& contents);

    // Holds both configuration folders for the whole run; QTemporaryDir deletes it with its
    // contents when the test object is destroyed.
    QTemporaryDir folder;
};

void TestConfiguration::initTestCase()
{
    // A failure here makes Qt Test skip the other tests, so none runs without a folder to point
    // the variables to.
    QVERIFY(folder.isValid());
    // init() deletes the files these variables lead to and write() overwrites them, so both must
    // be set before the first init(), or the run would touch the configuration of whoever starts
    // it. The second entry, /etc/xdg, is there to show that a later folder is not taken for the
    // system's.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(folder.filePath(u"system"_s) + u":/etc/xdg"_s));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(u"user"_s)));
}

void TestConfiguration::init()
{
    // A row with a null file text writes no file, so one left from the row before would still be
    // read. The result of remove() is not looked at, because the file is often not there.
    QFile::remove(systemConfigurationFile());
    QFile::remove(userConfigurationFile());
}

QString TestConfiguration::expand(QString text) const
{
    // `text` is a copy, as replace() changes it in place. With the folder at /tmp/t,
    // "@user@/mine.csv" becomes "/tmp/t/user/kestrand/mine.csv". Text without a mark comes back
    // unchanged, so any expected value may be passed through here.
    return text.replace(u"@system@"_s, folder.filePath(u"system/kestrand"_s))
        .replace(u"@user@"_s, folder.filePath(u"user/kestrand"_s));
}

void TestConfiguration::write(const QString& path, const QString& contents)
{
    if (contents.isNull())
        return;
    // The folders under the temporary one do not exist at first; mkpath() makes the whole chain
    // and also succeeds when it is there already.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Both sides count bytes, not characters: 王 is one character but three bytes in UTF-8. The
    // file is closed when `file` goes out of scope, so the text is flushed before the caller reads
    // the configuration.
    QCOMPARE(file.write(contents.toUtf8()), contents.toUtf8().size());
}

// Only the first folder of XDG_CONFIG_DIRS is the system's, as QSettings has it.
void TestConfiguration::filesFollowTheEnvironment()
{
    // The expected paths are built from the folder alone, which ties the marks of expand() to the
    // folders the program really uses. The rows that name a file in a message rest on this.
    QCOMPARE(systemConfigurationFile(), expand(u"@system@/kestrand.conf"_s));
    QCOMPARE(userConfigurationFile(), expand(u"@user@/kestrand.conf"_s));
}

void TestConfiguration::combines_data()
{
    QTest::addColumn<QString>("system");  // null: no file
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("seat");
    QTest::addColumn<QString>("says");     // Refuse: in the error
    QTest::addColumn<QString>("warning");  // null: none; else the one warning holds it
    QTest::addColumn<bool>("signIn");
    QTest::addColumn<bool>("checkInput");

    // Null and u""_s differ where a test asks isNull(), as for the file texts and the warning. In
    // the columns compared with QCOMPARE, such as passage or seat, they are equal.
    const QString none;
    const QStringList noArguments;
    const auto run = CommandLine::Action::Run;
    const auto refused = CommandLine::Action::Refuse;
    // The starting point of many rows: it sets three keys, so a row can override one and show that
    // the others keep the system's values.
    const QString lab = u"results=/srv/exam/3a.csv\nseat=A-12\npassage=/srv/exam/lesson3.txt\n"_s;

    QTest::newRow("no files") << none << none << noArguments << run << u""_s << u""_s << u""_s << u""_s << none << none
                              << false << false;
    QTest::newRow("the system's file alone")
        << lab << none << noArguments << run << u"/srv/exam/lesson3.txt"_s << u"/srv/exam/3a.csv"_s << u""_s
        << u"A-12"_s << none << none << false << false;
    // The files are merged key by key: results comes from the user's file, while passage and seat
    // stay the system's. The quotes keep the spaces around the name when the file is parsed, so it
    // is the program's own trimming that yields 王小明.
    QTest::newRow("the user's file over the system's")
        << lab << u"results=/home/me/mine.csv\ncandidate=\" 王小明 \"\n"_s << noArguments << run
        << u"/srv/exam/lesson3.txt"_s << u"/home/me/mine.csv"_s << u"王小明"_s << u"A-12"_s << none << none << false
        << false;
    // seat is set in three places, A-12, B-01 and C-02, and the last wins. r.csv and p.txt stay as
    // typed, unlike a relative path in a file, which is resolved against that file's folder.
    QTest::newRow("the command line over both")
        << lab << u"seat=B-01\n"_s << QStringList{u"--seat=C-02"_s, u"--results"_s, u"r.csv"_s, u"p.txt"_s} << run
        << u"p.txt"_s << u"r.csv"_s << u""_s << u"C-02"_s << none << none << false << false;
    // A lock covers its own key only: the user's results is dropped with a warning, yet the user's
    // seat, B-01, still replaces A-12. The program runs all the same.
    QTest::newRow("a locked key over the user's file")
        << lab + u"[locked]\nresults=true\n"_s << u"results=/home/me/mine.csv\nseat=B-01\n"_s << noArguments << run
        << u"/srv/exam/lesson3.txt"_s << u"/srv/exam/3a.csv"_s << u""_s << u"B-01"_s << none
        << u"@user@/kestrand.conf: results ignored: @system@/kestrand.conf locks it"_s << false << false;
    // The same lock that only warns about the user's file refuses an option outright, so nobody
    // starts an exam believing that r.csv is in use.
    QTest::newRow("a locked key refuses the command line")
        << lab + u"[locked]\nresults=true\n"_s << none << QStringList{u"--results=r.csv"_s} << refused << u""_s << u""_s
        << u""_s << u""_s << u"--results cannot be given: results is locked in @system@/kestrand.conf"_s << none
        << false << false;
    // The passage is a plain argument with no option name, so the message says "the passage" where
    // others name the option.
    QTest::newRow("a locked passage refuses one on the command line")
        << lab + u"[locked]\npassage=true\n"_s << none << QStringList{u"p.txt"_s} << refused << u""_s << u""_s << u""_s
        << u""_s << u"the passage cannot be given: passage is locked in @system@/kestrand.conf"_s << none << false
        << false;
    // A lock holds even where the system's file gives the key no value. One row meets both
    // outcomes: B-01 in the user's file brings the warning, C-02 on the command line the refusal.
    QTest::newRow("a locked key without a value: the host name for the seat")
        << u"[locked]\nseat=true\n"_s << u"seat=B-01\n"_s << QStringList{u"--seat=C-02"_s} << refused << u""_s << u""_s
        << u""_s << u""_s << u"--seat cannot be given: seat is locked in @system@/kestrand.conf"_s << u"seat ignored"_s
        << false << false;
    QTest::newRow("=false locks nothing")
        << lab + u"[locked]\nseat=false\n"_s << u"seat=B-01\n"_s << QStringList{u"--seat=C-02"_s} << run
        << u"/srv/exam/lesson3.txt"_s << u"/srv/exam/3a.csv"_s << u""_s << u"C-02"_s << none << none << false << false;
    // Locks count in the system's file only. The user's [locked] group is a warning, not an error,
    // and C-02 still gets through.
    QTest::newRow("the user's file cannot lock")
        << u"seat=A-12\n"_s << u"[locked]\nseat=true\n"_s << QStringList{u"--seat=C-02"_s} << run << u""_s << u""_s
        << u""_s << u"C-02"_s << none << u"@user@/kestrand.conf: [locked] ignored"_s << false << false;
    // The locks on passage and results do not apply to a check, and the results the file sets are
    // not carried over: only the passage is filled in.
    QTest::newRow("--check reads any passage, locked or not")
        << lab + u"[locked]\npassage=true\nresults=true\n"_s << none << QStringList{u"--check"_s, u"other.txt"_s}
        << CommandLine::Action::Check << u"other.txt"_s << u""_s << u""_s << u""_s << none << none << false << false;
    // Without an argument the check falls back on the configured passage; seat and results stay
    // empty although `lab` sets both.
    QTest::newRow("--check alone: the configured passage")
        << lab << none << QStringList{u"--check"_s} << CommandLine::Action::Check << u"/srv/exam/lesson3.txt"_s << u""_s
        << u""_s << u""_s << none << none << false << false;
    // The fallback is the merged value, so the user's file wins here as it does for an exam.
    QTest::newRow("--check-results alone: the configured results")
        << lab << u"results=/home/me/mine.csv\n"_s << QStringList{u"--check-results"_s}
        << CommandLine::Action::CheckResults << u""_s << u"/home/me/mine.csv"_s << u""_s << u""_s << none << none
        << false << false;
    QTest::newRow("--check-results checks any results, whatever is locked")
        << lab + u"[locked]\npassage=true\nresults=true\n"_s << none
        << QStringList{u"--check-results"_s, u"other.csv"_s} << CommandLine::Action::CheckResults << u""_s
        << u"other.csv"_s << u""_s << u""_s << none << none << false << false;
    QTest::newRow("--check-results=URI over the configured results")
        << lab << none << QStringList{u"--check-results=postgresql://lab@db/exams"_s}
        << CommandLine::Action::CheckResults << u""_s << u"postgresql://lab@db/exams"_s << u""_s << u""_s << none
        << none << false << false;
    // A file exists but sets seat only, so there is nothing to fall back on, and the message
    // speaks of both ways to name the results.
    QTest::newRow("--check-results alone, no results configured")
        << u"seat=A-12\n"_s << none << QStringList{u"--check-results"_s} << refused << u""_s << u""_s << u""_s << u""_s
        << u"none is given, and no configuration file sets results"_s << none << false << false;
    // The misspelt key would refuse a run, as in "an unknown key" below; help has to stay within
    // reach when a file is broken.
    QTest::newRow("--help, whatever the files hold")
        << u"reslts=x\n"_s << none << QStringList{u"--help"_s} << CommandLine::Action::Help << u""_s << u""_s << u""_s
        << u""_s << none << none << false << false;
    QTest::newRow("relative files from the file's folder, a URI as written")
        << u"passage=lessons/3.txt\nresults=postgresql://db.example/exams\n"_s << u"results=mine.csv\n"_s << noArguments
        << run << u"@system@/lessons/3.txt"_s << u"@user@/mine.csv"_s << u""_s << u""_s << none << none << false
        << false;
    QTest::newRow("a URI in the system's file")
        << u"results=postgresql://db.example/exams\n"_s << none << noArguments << run << u""_s
        << u"postgresql://db.example/exams"_s << u""_s << u""_s << none << none << false << false;
    // QSettings splits an unquoted value at its commas into a list; the double quotes keep it one
    // string. The first of the refused rows below holds the same path without them.
    QTest::newRow("a comma in double quotes")
        << u"results=\"/srv/班級, 甲.csv\"\n"_s << none << noArguments << run << u""_s << u"/srv/班級, 甲.csv"_s
        << u""_s << u""_s << none << none << false << false;

    // Refused files: one line naming the file.
    QTest::newRow("a comma unquoted") << u"results=/srv/班級, 甲.csv\n"_s << none << noArguments << refused << u""_s
                                      << u""_s << u""_s << u""_s << u"@system@/kestrand.conf: results holds a comma"_s
                                      << none << false << false;
    QTest::newRow("an unknown key") << none << u"reslts=/srv/r.csv\n"_s << noArguments << refused << u""_s << u""_s
                                    << u""_s << u""_s << u"@user@/kestrand.conf: unknown key 'reslts'"_s << none
                                    << false << false;
    QTest::newRow("an unknown group") << u"[exam]\nseat=A\n"_s << none << noArguments << refused << u""_s << u""_s
                                      << u""_s << u""_s << u"@system@/kestrand.conf: unknown group [exam]"_s << none
                                      << false << false;
    QTest::newRow("a lock neither true nor false")
        << u"[locked]\nresults=yes\n"_s << none << noArguments << refused << u""_s << u""_s << u""_s << u""_s
        << u"@system@/kestrand.conf: [locked] results=yes"_s << none << false << false;
    // The value is a proper true, but seats is not a key. Passing over it would leave seat open
    // while the system's file seems to lock it.
    QTest::newRow("an unknown key locked")
        << u"[locked]\nseats=true\n"_s << none << noArguments << refused << u""_s << u""_s << u""_s << u""_s
        << u"@system@/kestrand.conf: [locked] seats=true"_s << none << false << false;
    // A key that is present but empty is refused rather than taken as not set. The centre's name
    // differs: there, empty means none.
    QTest::newRow("an empty results") << u"results=\n"_s << none << noArguments << refused << u""_s << u""_s << u""_s
                                      << u""_s << u"@system@/kestrand.conf: results is empty"_s << none << false
                                      << false;
    QTest::newRow("an empty passage") << none << u"passage=\n"_s << noArguments << refused << u""_s << u""_s << u""_s
                                      << u""_s << u"@user@/kestrand.conf: the passage's file name is empty"_s << none
                                      << false << false;
    // The quotes bring two spaces through the parsing, and trimming leaves nothing, so this counts
    // as empty just as a bare "seat=" would.
    QTest::newRow("an empty seat") << none << u"seat=\"  \"\n"_s << noArguments << refused << u""_s << u""_s << u""_s
                                   << u""_s << u"@user@/kestrand.conf: the seat's name is empty"_s << none << false
                                   << false;
    // The C++ text "\\n" puts a backslash and an n into the file; reading the quoted value turns
    // them into a real line feed, which a name may not hold.
    QTest::newRow("a line end, escaped") << u"candidate=\"王\\n小明\"\n"_s << none << noArguments << refused << u""_s
                                         << u""_s << u""_s << u""_s
                                         << u"@system@/kestrand.conf: the candidate's name holds a line end"_s << none
                                         << false << false;
    QTest::newRow("a right-to-left override")
        << none << u"candidate=王\u202E明小\n"_s << noArguments << refused << u""_s << u""_s << u""_s << u""_s
        << u"@user@/kestrand.conf: the candidate's name holds a control character of text direction"_s << none << false
        << false;
    // Trimming does not remove U+200B, so the value is not empty but would look so on the screen;
    // it needs a refusal of its own.
    QTest::newRow("a seat of zero-width spaces")
        << u"seat=\u200B\u200B\n"_s << none << noArguments << refused << u""_s << u""_s << u""_s << u""_s
        << u"@system@/kestrand.conf: the seat's name holds an invisible format character"_s << none << false << false;
    // The command line's value is the one checked, and refused as ever.
    QTest::newRow("a bad name on the command line over a good one")
        << u"seat=A-12\n"_s << none << QStringList{u"--seat="_s} << refused << u""_s << u""_s << u""_s << u""_s
        << u"the seat's name is empty"_s << none << false << false;
    // The sign-in and the input check: off unless a file or the command line
    // switches them on; true or false in a file, lockable as the others.
    QTest::newRow("sign-in and check-input from the system's file")
        << u"sign-in=true\ncheck-input=true\n"_s << none << noArguments << run << u""_s << u""_s << u""_s << u""_s
        << none << none << true << true;
    // The switches merge key by key too: an explicit false in the user's file overrides the
    // system's true, while sign-in, which that file leaves out, stays on.
    QTest::newRow("the user's file switches one off")
        << u"sign-in=true\ncheck-input=true\n"_s << u"check-input=false\n"_s << noArguments << run << u""_s << u""_s
        << u""_s << u""_s << none << none << true << false;
    QTest::newRow("--sign-in and --check-input over no file")
        << none << none << QStringList{u"--sign-in"_s, u"--check-input"_s} << run << u""_s << u""_s << u""_s << u""_s
        << none << none << true << true;
    QTest::newRow("--sign-in beside a configured candidate, who is filled in")
        << u"candidate=王小明\n"_s << none << QStringList{u"--sign-in"_s} << run << u""_s << u""_s << u"王小明"_s
        << u""_s << none << none << true << false;
    // The lock protects the system's value, so sign-in stays true although the user's file says
    // false, and the warning tells of it.
    QTest::newRow("a locked sign-in over the user's file")
        << u"sign-in=true\n[locked]\nsign-in=true\n"_s << u"sign-in=false\n"_s << noArguments << run << u""_s << u""_s
        << u""_s << u""_s << none << u"@user@/kestrand.conf: sign-in ignored"_s << true << false;
    // The file locks the key without setting it, so the option is refused although no value stands
    // against it.
    QTest::newRow("a locked check-input refuses the command line")
        << u"[locked]\ncheck-input=true\n"_s << none << QStringList{u"--check-input"_s} << refused << u""_s << u""_s
        << u""_s << u""_s << u"--check-input cannot be given: check-input is locked in @system@/kestrand.conf"_s << none
        << false << false;
    // Signing in lets the candidate be entered at the start, which a locked candidate rules out.
    // The lock on candidate therefore refuses an option for a different key.
    QTest::newRow("--sign-in where the candidate is locked")
        << u"candidate=07\n[locked]\ncandidate=true\n"_s << none << QStringList{u"--sign-in"_s} << refused << u""_s
        << u""_s << u""_s << u""_s << u"--sign-in cannot be given: candidate is locked in @system@/kestrand.conf"_s
        << none << false << false;
    // The same conflict arising between the two files. Unlike a user's value for a locked key,
    // which is ignored with a warning, this refuses the start, and the message names the file that
    // asks for the sign-in.
    QTest::newRow("sign-in in a file where the candidate is locked")
        << u"[locked]\ncandidate=true\n"_s << u"sign-in=true\n"_s << noArguments << refused << u""_s << u""_s << u""_s
        << u""_s << u"@user@/kestrand.conf: sign-in cannot be given: candidate is locked"_s << none << false << false;
    QTest::newRow("a switch neither true nor false")
        << none << u"check-input=yes\n"_s << noArguments << refused << u""_s << u""_s << u""_s << u""_s
        << u"@user@/kestrand.conf: check-input=yes: it is true or false"_s << none << false << false;
    QTest::newRow("--check with --sign-in")
        << none << none << QStringList{u"--check"_s, u"--sign-in"_s} << refused << u""_s << u""_s << u""_s << u""_s
        << u"--check takes a passage only"_s << none << false << false;
}

void TestConfiguration::combines()
{
    QFETCH(QString, system);
    QFETCH(QString, user);
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, passage);
    QFETCH(QString, results);
    QFETCH(QString, candidate);
    QFETCH(QString, seat);
    QFETCH(QString, says);
    QFETCH(QString, warning);
    QFETCH(bool, signIn);
    QFETCH(bool, checkInput);

    // Both files must be in place before readConfiguration() below; a null text leaves that one
    // absent.
    write(systemConfigurationFile(), system);
    write(userConfigurationFile(), user);
    const Configuration configuration = readConfiguration(systemConfigurationFile(), userConfigurationFile());
    // The warnings are checked before the command line is parsed, so a row that ends in a refusal
    // has them checked as well. A row without a warning demands an empty list, which catches a
    // stray one.
    if (warning.isNull()) {
        QCOMPARE(configuration.warnings, QStringList());
    } else {
        QCOMPARE(configuration.warnings.size(), 1);
        QVERIFY2(configuration.warnings.first().contains(expand(warning)), qPrintable(configuration.warnings.first()));
    }

    // parseCommandLine() is given the program's name first, as in argv; the rows leave it out.
    arguments.prepend(u"kestrand"_s);
    const CommandLine line = parseCommandLine(arguments, configuration);
    QCOMPARE(line.action, action);
    // An error in a file also reaches the user through parseCommandLine(), so these rows look at
    // line.error and not at the configuration. The remaining columns are not compared here. An
    // empty `says` would match any error, so a refused row has to fill it.
    if (action == CommandLine::Action::Refuse) {
        QVERIFY2(line.error.contains(expand(says)), qPrintable(line.error));
        // The message has to stay on one line even where the value it complains about holds a line
        // end.
        QVERIFY2(!line.error.contains(u'\n'), qPrintable(line.error));
        return;
    }
    // Compared ahead of the fields, so that an unexpected error is printed with the failure.
    QCOMPARE(line.error, QString());
    QCOMPARE(line.passagePath, expand(passage));
    QCOMPARE(line.resultsPath, expand(results));
    QCOMPARE(line.candidate, candidate);
    QCOMPARE(line.seat, seat);
    QCOMPARE(line.signIn, signIn);
    QCOMPARE(line.checkInput, checkInput);
}

void TestConfiguration::centre_data()
{
    QTest::addColumn<QString>("system");  // null: no file
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("centre");   // what the pages are headed by
    QTest::addColumn<QString>("says");     // null: not refused; else in the refusal
    QTest::addColumn<QString>("warning");  // null: none
    const QString none;
    // No arguments at all is a plain start, the exam. With `slip` and `summary` it lets the rows
    // show that the centre's name is taken up, or refused, in each of three uses.
    const QStringList exam;
    const QStringList slip{u"--slip"_s, u"r.csv"_s, u"3f2504e0-4f89-41d3-9a0c-0305e82c3301"_s, u"s.pdf"_s};
    const QStringList summary{u"--summary"_s, u"r.csv"_s, u"--pdf=s.pdf"_s};
    const QString hall = u"centre=\" 臺北市立中山高中 \"\n"_s;

    QTest::newRow("none") << none << none << exam << u""_s << none << none;
    // The file is written and the key is there, yet an empty name is accepted as no name, unlike
    // an empty results or passage.
    QTest::newRow("empty: none") << u"centre=\n"_s << none << exam << u""_s << none << none;
    QTest::newRow("the system's, trimmed, for an exam")
        << hall << none << exam << u"臺北市立中山高中"_s << none << none;
    QTest::newRow("for --slip") << hall << none << slip << u"臺北市立中山高中"_s << none << none;
    QTest::newRow("for --summary") << hall << none << summary << u"臺北市立中山高中"_s << none << none;
    QTest::newRow("the user's over the system's")
        << hall << u"centre=第二考場\n"_s << exam << u"第二考場"_s << none << none;
    QTest::newRow("locked: the user's ignored")
        << hall + u"[locked]\ncentre=true\n"_s << u"centre=第二考場\n"_s << summary << u"臺北市立中山高中"_s << none
        << u"@user@/kestrand.conf: centre ignored: @system@/kestrand.conf locks it"_s;
    // The longest name allowed. Sixty of 考 take 180 bytes in UTF-8, so the row also shows that the
    // limit counts characters, not bytes.
    QTest::newRow("sixty characters") << u"centre=%1\n"_s.arg(QString(60, u'考')) << none << exam << QString(60, u'考')
                                      << none << none;
    QTest::newRow("a line end, for --summary")
        << none << u"centre=\"中山\\n高中\"\n"_s << summary << u""_s
        << u"@user@/kestrand.conf: centre, the centre's name, holds a line end or a control character"_s << none;
    QTest::newRow("a tab, for --slip")
        << u"centre=\"中山\\t高中\"\n"_s << none << slip << u""_s
        << u"@system@/kestrand.conf: centre, the centre's name, holds a line end or a control character"_s << none;
    QTest::newRow("a right-to-left override, for an exam")
        << u"centre=中山\u202E高中\n"_s << none << exam << u""_s
        << u"@system@/kestrand.conf: centre, the centre's name, holds a control character of text direction"_s << none;
    // One past the limit: the name is refused rather than cut short, and the message gives both
    // numbers, 61 and 60.
    QTest::newRow("sixty-one characters")
        << u"centre=%1\n"_s.arg(QString(61, u'考')) << none << slip << u""_s
        << u"@system@/kestrand.conf: centre, the centre's name, is 61 characters long, more than the 60"_s << none;
}

// The centre's name, from either file, lockable; refused at start, naming
// the file and the key, whatever the program was asked to do.
void TestConfiguration::centre()
{
    QFETCH(QString, system);
    QFETCH(QString, user);
    QFETCH(QStringList, arguments);
    QFETCH(QString, centre);
    QFETCH(QString, says);
    QFETCH(QString, warning);
    write(systemConfigurationFile(), system);
    write(userConfigurationFile(), user);
    const Configuration configuration = readConfiguration(systemConfigurationFile(), userConfigurationFile());
    // Holds for the rows with a bad name too: reading the files reports no error for it, and the
    // refusal comes from parseCommandLine().
    QCOMPARE(configuration.error, QString());
    QCOMPARE(configuration.warnings.size(), warning.isNull() ? 0 : 1);
    if (!warning.isNull())
        QVERIFY2(configuration.warnings.first().contains(expand(warning)), qPrintable(configuration.warnings.first()));
    arguments.prepend(u"kestrand"_s);

    const CommandLine line = parseCommandLine(arguments, configuration);

    // The table has no column for the action; a null `says` means that the row is accepted. The
    // centre column is not compared in a refused row.
    if (!says.isNull()) {
        QCOMPARE(line.action, CommandLine::Action::Refuse);
        QVERIFY2(line.error.contains(expand(says)), qPrintable(line.error));
        QVERIFY2(!line.error.contains(u'\n'), qPrintable(line.error));
        return;
    }
    QCOMPARE(line.error, QString());
    // The rows ask for different actions, so the test only demands that it is not a refusal.
    QVERIFY(line.action != CommandLine::Action::Refuse);
    QCOMPARE(line.centre, centre);
}

void TestConfiguration::room_data()
{
    QTest::addColumn<QString>("system");  // null: no file
    QTest::addColumn<QString>("user");
    // Holds only what follows the fixed arguments, so a row shows just whether --room is given.
    QTest::addColumn<QStringList>("given");  // after --sitting-new URI NAME PASSAGE
    QTest::addColumn<QString>("room");       // the sitting's
    QTest::addColumn<QString>("says");       // null: not refused; else in the refusal
    const QString none;
    const QString lab = u"room=\" 301 \"\n"_s;
    QTest::newRow("none") << none << none << QStringList() << u""_s << none;
    QTest::newRow("the system's, trimmed") << lab << none << QStringList() << u"301"_s << none;
    QTest::newRow("the user's over the system's") << lab << u"room=302\n"_s << QStringList() << u"302"_s << none;
    QTest::newRow("--room over both") << lab << u"room=302\n"_s << QStringList{u"--room=303"_s} << u"303"_s << none;
    // `lab` sets 301 and locks it, so 303 is refused, not silently replaced. The expected text
    // stops at the folder, which is enough since the test looks for a part of the message.
    QTest::newRow("locked: --room refused") << lab + u"[locked]\nroom=true\n"_s << none << QStringList{u"--room=303"_s}
                                            << none << u"--room cannot be given: room is locked in @system@"_s;
    QTest::newRow("a line end") << none << u"room=\"3\\n01\"\n"_s << QStringList() << none
                                << u"@user@/kestrand.conf: the room's name holds a line end"_s;
}

// The room a machine is in, from either file, lockable like the other keys:
// the room of the sitting --sitting-new makes when --room is not given.
void TestConfiguration::room()
{
    QFETCH(QString, system);
    QFETCH(QString, user);
    QFETCH(QStringList, given);
    QFETCH(QString, room);
    QFETCH(QString, says);
    write(systemConfigurationFile(), system);
    write(userConfigurationFile(), user);
    const Configuration configuration = readConfiguration(systemConfigurationFile(), userConfigurationFile());
    // As with the centre, a bad room name is no error of the reading: the row with a line end
    // passes here and is refused by parseCommandLine().
    QCOMPARE(configuration.error, QString());
    const CommandLine line = parseCommandLine(
        QStringList{u"kestrand"_s, u"--sitting-new"_s, u"postgresql://ms_lin@db/exams"_s, u"第一場"_s, u"p.txt"_s}
            + given,
        configuration);
    if (!says.isNull()) {
        QCOMPARE(line.action, CommandLine::Action::Refuse);
        QVERIFY2(line.error.contains(expand(says)), qPrintable(line.error));
        return;
    }
    QCOMPARE(line.error, QString());
    QCOMPARE(line.action, CommandLine::Action::SittingNew);
    QCOMPARE(line.room, room);
}

void TestConfiguration::summaryOfTheConfiguredResults_data()
{
    QTest::addColumn<QString>("system");  // null: no file
    QTest::addColumn<QStringList>("arguments");
    // An empty list marks a refused row, so an accepted one must name at least one source.
    QTest::addColumn<QStringList>("sources");  // empty: refused
    QTest::addColumn<QString>("says");         // in the refusal
    const QString lab = u"results=/srv/exam/3a.csv\n"_s;
    QTest::newRow("--summary alone: the configured results")
        << lab << QStringList{u"--summary"_s} << QStringList{u"/srv/exam/3a.csv"_s} << QString();
    QTest::newRow("its --pdf too") << lab << QStringList{u"--summary"_s, u"--pdf=out.pdf"_s}
                                   << QStringList{u"/srv/exam/3a.csv"_s} << QString();
    // The sources given replace the configured results; 3a.csv is not added to them.
    QTest::newRow("sources given win") << lab << QStringList{u"--summary"_s, u"a.csv"_s, u"b.csv"_s}
                                       << QStringList{u"a.csv"_s, u"b.csv"_s} << QString();
    // The lock keeps others from changing results, and the summary only reads the configured one,
    // so it does not stand in the way.
    QTest::newRow("a locked results read all the same")
        << lab + u"[locked]\nresults=true\n"_s << QStringList{u"--summary"_s} << QStringList{u"/srv/exam/3a.csv"_s}
        << QString();
    QTest::newRow("nothing configured") << QString() << QStringList{u"--summary"_s} << QStringList()
                                        << u"--summary needs a results file or URI, or results configured"_s;
    // Here the key is present but empty, so the file's own error is shown instead of the hint that
    // nothing is configured.
    QTest::newRow("configured empty") << u"results=\n"_s << QStringList{u"--summary"_s} << QStringList()
                                      << u"@system@/kestrand.conf: results is empty"_s;
}

// --summary with no source opens the results the lab's files configure, as
// the menu's entry for the summary runs it.
void TestConfiguration::summaryOfTheConfiguredResults()
{
    QFETCH(QString, system);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, sources);
    QFETCH(QString, says);
    write(systemConfigurationFile(), system);
    // This table has no column for the user's file. init() has removed it, so the path passed here
    // leads to no file and the system's values stand alone.
    const Configuration configuration = readConfiguration(systemConfigurationFile(), userConfigurationFile());
    arguments.prepend(u"kestrand"_s);

    const CommandLine line = parseCommandLine(arguments, configuration);

    if (sources.isEmpty()) {
        QCOMPARE(line.action, CommandLine::Action::Refuse);
        QVERIFY2(line.error.contains(expand(says)), qPrintable(line.error));
        return;
    }
    QCOMPARE(line.error, QString());
    QCOMPARE(line.action, CommandLine::Action::Summary);
    // The whole list is compared, order included: a.csv before b.csv, as typed.
    QCOMPARE(line.sources, sources);
}

// Gives a main() that creates no application object, so reading the configuration and parsing the
// arguments have to work without one. The .moc file is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestConfiguration)
#include "test_configuration.moc"
