#include "exam/passage_file.h"
#include "passage_fixture.h"
#include "recording_form1.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Big5 bytes of a few characters.
const QByteArray zhong = "\xA4\xA4";  // 中
const QByteArray wen = "\xA4\xE5";    // 文
const QByteArray zi = "\xA6\x72";     // 字
const QByteArray guo = "\xB0\xEA";    // 國

// What stands at data.txt: a regular file holding the row's bytes, or
// something else.
enum class Fault { Content, Missing, Directory, Fifo, Device };

constexpr qint64 megabyte = 1024 * 1024;

// `bytes`, then zeros up to `size` in all (none when `size` is 0). The zeros
// are a hole in the file, so even a 200 MB file is written at once.
void writeSized(const ProgramDirectory& directory, const QByteArray& bytes, qint64 size)
{
    directory.write(bytes);
    if (size > 0 && !QFile::resize(directory.passagePath(), size))
        qFatal("cannot make %s %lld bytes long", qPrintable(directory.passagePath()), size);
}

// Bytes read by this process so far, as the kernel counts them.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/io");
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    qFatal("no rchar in /proc/self/io");
}

// Random bytes from a fixed generator, none of them a comma, a quote or a
// line end, so all of them make up the field.
QByteArray randomFieldBytes(qsizetype size)
{
    QRandomGenerator generator(8);
    QByteArray bytes;
    while (bytes.size() < size) {
        const char c = char(generator.bounded(256));
        if (c != ',' && c != '"' && c != '\r' && c != '\n')
            bytes += c;
    }
    return bytes;
}

// A reader that does wait on the FIFO is let go after a while: something
// opens the FIFO for writing and closes it again, so the read ends with no
// bytes and the test fails on the message rather than hanging.
class FifoRelease {
public:
    explicit FifoRelease(const QString& path)
        : path_(QFile::encodeName(path)), thread_([this] { run(); })
    {
    }
    ~FifoRelease()
    {
        done_ = true;
        thread_.join();
    }

private:
    void run()
    {
        using namespace std::chrono;
        const auto release = steady_clock::now() + seconds(3);
        while (!done_) {
            std::this_thread::sleep_for(milliseconds(20));
            if (steady_clock::now() < release)
                continue;
            const int fd = ::open(path_.constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }

    QByteArray path_;
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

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

        QTest::newRow("lone LF: an empty field") << QByteArray("\n") << QString();
        QTest::newRow("lone CRLF: an empty field") << QByteArray("\r\n") << QString();
        QTest::newRow("lone comma: an empty field") << QByteArray(",") << QString();
        QTest::newRow("lone quote: an empty field") << QByteArray("\"") << QString();
        QTest::newRow("opening quote never closed, to the line end")
            << "\"" + zhong + "," + wen + "\r\n" + zi << u"中,文"_s;
        QTest::newRow("opening quote never closed, to the end of the file")
            << "\"" + zhong + "," + wen << u"中,文"_s;
        QTest::newRow("NUL bytes are characters")
            << zhong + QByteArray(2, '\0') + wen << u"中"_s + QChar(u'\0') + QChar(u'\0') + u"文"_s;
        QTest::newRow("unmapped pair, one U+FFFD") << QByteArray("\x96\x87") + zhong << u"\uFFFD中"_s;
        QTest::newRow("80 and FF as Microsoft maps them") << QByteArray("\x80\xFF") << u"\u0080\uF8F8"_s;
        // E4B8 and E5AD are characters, 9687 an unmapped pair, 97 a lead
        // byte cut off.
        QTest::newRow("UTF-8 read as code page 950")
            << u"中文字"_s.toUtf8() << u"銝剜\uFFFD摮\uFFFD"_s;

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

    // Only the first line is read, however large the file: a 200 MB file
    // costs no more than its first read.
    void readsOnlyWhatTheFieldNeeds()
    {
        const Passage passage = numberedPassage(300);
        ProgramDirectory directory;
        writeSized(directory, passage.bytes + "\r\n", 200 * megabyte);

        const qint64 before = bytesReadSoFar();
        exam::PassageFile file(directory.path());
        QCOMPARE(file.readField(), passage.text);
        const qint64 read = bytesReadSoFar() - before;
        QVERIFY2(read < megabyte, qPrintable(u"%1 bytes read"_s.arg(read)));
    }

    void faultsReachTheFatalReport_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        const QByteArray none;
        QTest::newRow("missing") << Fault::Missing << none << u"找不到題目檔 %1。"_s;
        QTest::newRow("empty") << Fault::Content << none << u"題目檔 %1 是空的"_s;
        QTest::newRow("a directory") << Fault::Directory << none << u"題目檔 %1 是一個資料夾，不是檔案"_s;
        QTest::newRow("a FIFO, without waiting for a writer")
            << Fault::Fifo << none << u"題目檔 %1 不是一般檔案（是具名管道 FIFO）"_s;
        QTest::newRow("a link to a device")
            << Fault::Device << none << u"題目檔 %1 不是一般檔案（是字元裝置）"_s;
        QTest::newRow("149 characters")
            << Fault::Content << numberedPassage(149).bytes + "\r\n" + numberedPassage(400).bytes
            << u"題目檔 %1 的題目只有 149 個字，至少需要 150 個字。"_s;
        QTest::newRow("lone newline: 0 characters")
            << Fault::Content << QByteArray("\n")
            << u"題目檔 %1 的題目只有 0 個字，至少需要 150 個字。題目是檔案的第一行，到第一個半形逗號「,」為止。"_s;
        QTest::newRow("random bytes with a line end after 100 of them")
            << Fault::Content << randomFieldBytes(100) + "\n" + numberedPassage(400).bytes
            << u"題目檔 %1 的題目只有"_s;
    }

    // Clicking `start` on the window: the report names the full path and
    // what is wrong, the timer is off before it appears, and no tick follows.
    void faultsReachTheFatalReport()
    {
        QFETCH(Fault, fault);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        ProgramDirectory directory;
        std::optional<FifoRelease> release;
        switch (fault) {
        case Fault::Content:
            directory.write(bytes);
            break;
        case Fault::Missing:
            break;
        case Fault::Directory:
            QVERIFY(QDir(directory.path()).mkdir(QStringLiteral("data.txt")));
            break;
        case Fault::Fifo:
            QCOMPARE(::mkfifo(QFile::encodeName(directory.passagePath()).constData(), 0600), 0);
            release.emplace(directory.passagePath());
            break;
        case Fault::Device:
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), directory.passagePath()));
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

    void oddFilesGiveASoundExam_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");  // zeros after the bytes up to this size; 0: none

        const QByteArray later = "\r\n" + numberedPassage(400).bytes;
        QTest::newRow("exactly 150 characters") << numberedPassage(150).bytes + later << qint64(0);
        QTest::newRow("a 200 MB file") << numberedPassage(500).bytes + later << 200 * megabyte;
        QTest::newRow("a first line of 1,000,000 characters")
            << numberedPassage(1'000'000).bytes + later << qint64(0);
        QTest::newRow("random bytes") << randomFieldBytes(4000) + later << qint64(0);
        QTest::newRow("no valid Big5 at all") << QByteArray("\x96\x87").repeated(200) << qint64(0);
        QTest::newRow("invalid Big5 among characters")
            << QByteArray("\xA4\x30\xA4\xA4\x80\xFF").repeated(60) << qint64(0);
        QTest::newRow("an opening quote never closed")
            << "\"" + numberedPassage(300).bytes.replace("0", ",") + later << qint64(0);
        QTest::newRow("NUL bytes inside the first line")
            << numberedPassage(100).bytes + QByteArray(10, '\0') + numberedPassage(100).bytes + later
            << qint64(0);
        QTest::newRow("UTF-8") << u"中文字，一二三四五。"_s.repeated(30).toUtf8() + later << qint64(0);
    }

    // Odd but readable files deal 150 characters, one to a prompt, taken in
    // order from the first field, and the exam runs.
    void oddFilesGiveASoundExam()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        ProgramDirectory directory;
        writeSized(directory, bytes, size);
        const QString field = exam::PassageFile(directory.path()).readField();
        QVERIFY(field.size() >= exam::cellCount);

        RecordingForm1 form;
        form.directory = directory.path();
        form.start->click();

        QVERIFY2(form.reports.isEmpty(), qPrintable(form.reports.join(u'\n')));
        QString prompts;
        for (qint16 k = 0; k < exam::cellCount; ++k) {
            QCOMPARE(form.give[k]->text().size(), 1);
            QCOMPARE(form.give[k]->text()[0], form.board.target[k]);
            prompts += form.give[k]->text();
        }
        QVERIFY(field.contains(prompts));
        QVERIFY(form.Timer.isActive());
        QVERIFY(!form.start->isEnabled());
    }
};

QTEST_MAIN(TestPassageFile)
#include "test_passage_file.moc"
