// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's plug-ins as ProgramPlugin finds them in a folder: each one
// built loads and offers its interface; a file that is missing, is no
// plug-in, needs a library that cannot be found, is another plug-in or one
// of another version is refused, in words naming the file and why.

#include "plugins/program_plugin.h"
#include "records/record_sink.h"
#include "records/server_records.h"
#include "sound/sound_playing.h"
#include "window/slip_printing.h"
#include "app/console_maker.h"
#include "app/summary_maker.h"
#include "words/plugin_words.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using plugins::Plugin;
using Kind = plugins::PluginProblem::Kind;

namespace {

// What goes into the folder as the plug-in's file: a copy of a file, bytes,
// a link to nothing, or nothing.
enum class Laid { Copy, Bytes, DanglingLink, Nothing };

}  // namespace

Q_DECLARE_METATYPE(Laid)

class TestProgramPlugin : public QObject {
    Q_OBJECT
private slots:
    // Each plug-in as built, in a folder of its own, offering its interface.
    void builtPluginsLoad()
    {
        QTemporaryDir dir;
        for (const QString& name :
             {u"postgresql.so"_s, u"print_dialog.so"_s, u"summary.so"_s, u"sound.so"_s, u"console.so"_s})
            QVERIFY(QFile::copy(QStringLiteral(PLUGINS_BUILT "/") + name, dir.filePath(name)));
        plugins::PluginProblem problem;
        auto* server = plugins::ProgramPlugin(Plugin::Postgresql, dir.path()).instance<records::ServerRecords>(problem);
        QVERIFY2(server, qPrintable(PluginWords::problem(problem)));
        const QString uri = u"postgresql://lab@127.0.0.1:1/exams"_s;
        const std::unique_ptr<records::RecordSink> sink = server->sink(uri);
        QVERIFY(sink);
        QCOMPARE(sink->where(), uri);
        auto* printing = plugins::ProgramPlugin(Plugin::PrintDialog, dir.path()).instance<SlipPrinting>(problem);
        QVERIFY2(printing, qPrintable(PluginWords::problem(problem)));
        auto* summary = plugins::ProgramPlugin(Plugin::Summary, dir.path()).instance<SummaryMaker>(problem);
        QVERIFY2(summary, qPrintable(PluginWords::problem(problem)));
        auto* sound = plugins::ProgramPlugin(Plugin::Sound, dir.path()).instance<SoundPlaying>(problem);
        QVERIFY2(sound, qPrintable(PluginWords::problem(problem)));
        QVERIFY(sound->player(u"Kestrand"_s, u"Countdown warning"_s));
        auto* console = plugins::ProgramPlugin(Plugin::Console, dir.path()).instance<ConsoleMaker>(problem);
        QVERIFY2(console, qPrintable(PluginWords::problem(problem)));
    }

    // The program's own folder: plugins/ beside the running binary.
    void programFolderIsBesideTheBinary()
    {
        QCOMPARE(plugins::ProgramPlugin::programFolder(), QCoreApplication::applicationDirPath() + u"/plugins"_s);
        QCOMPARE(plugins::ProgramPlugin(Plugin::PrintDialog).file(),
                 QCoreApplication::applicationDirPath() + u"/plugins/print_dialog.so"_s);
    }

    void refused_data()
    {
        QTest::addColumn<Laid>("laid");
        QTest::addColumn<QByteArray>("content");  // a file's path to copy, or the bytes
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("detail");  // in the problem's detail, and so in its words
        QTest::newRow("missing") << Laid::Nothing << QByteArray() << Kind::Missing << u""_s;
        QTest::newRow("a link to nothing") << Laid::DanglingLink << QByteArray() << Kind::Missing << u""_s;
        QTest::newRow("not a shared object")
            << Laid::Bytes << QByteArray("not a plug-in\n") << Kind::Unloadable << u"postgresql.so"_s;
        QTest::newRow("a shared object, no plug-in")
            << Laid::Copy << QByteArray(NOT_A_PLUGIN) << Kind::Unloadable << u"postgresql.so"_s;
        QTest::newRow("a library it needs missing")
            << Laid::Copy << QByteArray(NEEDS_ABSENT_LIBRARY) << Kind::Unloadable << u"libsyscall_log.so"_s;
        QTest::newRow("another plug-in") << Laid::Copy << QByteArray(FOREIGN_PLUGIN) << Kind::Foreign
                                         << u"QPlatformInputContextFactoryInterface"_s;
        QTest::newRow("another plug-in of the program")
            << Laid::Copy << QByteArray(PLUGINS_BUILT "/print_dialog.so") << Kind::Foreign << u"SlipPrinting"_s;
        QTest::newRow("of another version")
            << Laid::Copy << QByteArray(OTHER_VERSION) << Kind::OtherVersion << u"0.0.1"_s;
    }
    void refused()
    {
        QFETCH(Laid, laid);
        QFETCH(QByteArray, content);
        QFETCH(Kind, kind);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"postgresql.so"_s);
        switch (laid) {
        case Laid::Copy:
            QVERIFY(QFile::copy(QString::fromUtf8(content), file));
            break;
        case Laid::Bytes: {
            QFile bytes(file);
            QVERIFY(bytes.open(QIODevice::WriteOnly));
            QCOMPARE(bytes.write(content), content.size());
            break;
        }
        case Laid::DanglingLink:
            QVERIFY(QFile::link(dir.filePath(u"gone.so"_s), file));
            break;
        case Laid::Nothing:
            break;
        }
        const plugins::ProgramPlugin plugin(Plugin::Postgresql, dir.path());
        QCOMPARE(plugin.file(), file);
        plugins::PluginProblem problem;
        QVERIFY(!plugin.instance<records::ServerRecords>(problem));
        QCOMPARE(problem.kind, kind);
        QCOMPARE(problem.plugin, Plugin::Postgresql);
        QCOMPARE(problem.file, file);
        QVERIFY2(problem.detail.contains(detail), qPrintable(problem.detail));
        const QString words = PluginWords::problem(problem);
        for (const QString& named : {PluginWords::name(Plugin::Postgresql), file, problem.detail})
            QVERIFY2(words.contains(named), qPrintable(words));
    }
};

QTEST_GUILESS_MAIN(TestProgramPlugin)
#include "test_program_plugin.moc"
