#include "exam/passage_file.h"
#include "passage_fixture.h"
#include "recording_form1.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Big5 bytes of a few characters.
const QByteArray zhong = "\xA4\xA4";  // 中
const QByteArray wen = "\xA4\xE5";    // 文
const QByteArray zi = "\xA6\x72";     // 字
const QByteArray guo = "\xB0\xEA";    // 國

enum class Fault { Missing, Empty, Directory, TooShort };

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestPassageFile : public QObject {
    Q_OBJECT
private slots:
    void readsTheFirstField_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("field");

        const QByteArray zhongWenZi = zhong + wen + zi;
        QTest::newRow("plain line, no line end") << zhongWenZi << u"中文字"_s;
        QTest::newRow("ASCII comma after three characters") << zhongWenZi + "," + guo << u"中文字"_s;
        QTest::newRow("quoted, with commas inside")
            << "\"" + zhong + "," + wen + ",," + zi + "\"," + guo + "\r\n" << u"中,文,,字"_s;
        QTest::newRow("quoted, cut by its line end") << "\"" + zhong + wen + "\r\n" + zi + "\"" << u"中文"_s;
        QTest::newRow("CRLF") << zhong + wen + "\r\n" + zi << u"中文"_s;
        QTest::newRow("CR") << zhong + wen + "\r" + zi << u"中文"_s;
        QTest::newRow("LF") << zhong + wen + "\n" + zi << u"中文"_s;
        QTest::newRow("second line ignored") << zhong + "\r\n\"" + wen + "," + zi + "\"\r\n" << u"中"_s;
        QTest::newRow("full-width comma kept") << zhong + "\xA1\x41" + wen << u"中，文"_s;
        QTest::newRow("invalid sequence, what follows kept")
            << zhong + "\xA4\x30" + wen << u"中\uFFFD0文"_s;
        QTest::newRow("lone lead byte at the end") << zhong + wen + "\xA4" << u"中文\uFFFD"_s;
        QTest::newRow("lone lead byte before the line end")
            << zhong + "\xA4\r\n" + wen << u"中\uFFFD"_s;
        QTest::newRow("A3E1 euro sign") << QByteArray("\xA3\xE1") << u"€"_s;
        QTest::newRow("F9D6 first of the extension") << QByteArray("\xF9\xD6") << u"碁"_s;
        QTest::newRow("F9DD box corner") << QByteArray("\xF9\xDD") << u"\u2554"_s;
        QTest::newRow("F9F9 box line") << QByteArray("\xF9\xF9") << u"\u2550"_s;

        // Longer than any one read, with characters across every boundary
        // that a read of a power-of-two size could make.
        QByteArray longLine = "a" + zhong.repeated(150'000);
        QTest::newRow("field longer than a read")
            << longLine + "," + zi << u"a"_s + QString(150'000, u'中');
    }

    void readsTheFirstField()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, field);
        ProgramDirectory directory;
        directory.write(bytes);

        exam::PassageFile file(directory.path());
        QCOMPARE(file.readField(), field);
    }

    void faultsReachTheFatalReport_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << Fault::Missing << u"找不到題目檔 %1。"_s;
        QTest::newRow("empty") << Fault::Empty << u"題目檔 %1 是空的"_s;
        QTest::newRow("a directory") << Fault::Directory << u"無法開啟題目檔 %1：file to open is a directory"_s;
        QTest::newRow("149 characters") << Fault::TooShort << u"題目檔 %1 的題目只有 149 個字，至少需要 150 個字。"_s;
    }

    // Clicking `start` on the window: the report names the full path and
    // what is wrong, the timer is off before it appears, and no tick follows.
    void faultsReachTheFatalReport()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, says);
        ProgramDirectory directory;
        switch (fault) {
        case Fault::Missing:
            break;
        case Fault::Empty:
            directory.write(QByteArray());
            break;
        case Fault::Directory:
            QVERIFY(QDir(directory.path()).mkdir(QStringLiteral("data.txt")));
            break;
        case Fault::TooShort:
            directory.write(numberedPassage(149).bytes + "\r\n" + numberedPassage(400).bytes);
            break;
        }
        RecordingForm1 form(std::chrono::milliseconds(5));
        form.directory = directory.path();

        form.start->click();

        QCOMPARE(form.reports.size(), 1);
        QVERIFY2(form.reports[0].contains(says.arg(directory.passagePath())), qPrintable(form.reports[0]));
        QVERIFY(!form.timerOnAtReport);
        QTest::qWait(30);
        QVERIFY(!form.Timer.isActive());
        QCOMPARE(form.clock->text(), u"120"_s);
    }
};

QTEST_MAIN(TestPassageFile)
#include "test_passage_file.moc"
