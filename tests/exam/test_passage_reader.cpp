// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/board.h"
#include "exam/passage_reader.h"
#include "passage_fixture.h"
#include "window/problem_text.h"

#include <QDir>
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
using Kind = exam::PassageProblem::Kind;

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
    QFile io(u"/proc/self/io"_s);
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
// opens the FIFO for writing and closes it again, so the test fails rather
// than hanging.
class FifoRelease {
public:
    explicit FifoRelease(const QString& path) : path_(QFile::encodeName(path)), thread_([this] { run(); }) {}
    ~FifoRelease()
    {
        done_ = true;
        thread_.join();
    }

    // Whether the reader had to be let go.
    bool released() const { return released_; }

private:
    void run()
    {
        using namespace std::chrono;
        const auto release = steady_clock::now() + seconds(5);
        while (!done_) {
            std::this_thread::sleep_for(milliseconds(20));
            if (steady_clock::now() < release)
                continue;
            const int fd = ::open(path_.constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0) {
                released_ = true;
                ::close(fd);
            }
        }
    }

    QByteArray path_;
    std::atomic<bool> done_ = false;
    std::atomic<bool> released_ = false;
    std::thread thread_;
};

// What the program says of the reader's last failure; empty after a read
// that yielded a field.
QString said(const exam::PassageReader& reader)
{
    return reader.problem() ? ProblemText::passage(*reader.problem()) : QString();
}

}  // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(exam::PassageProblem::Kind)

class TestPassageReader : public QObject {
    Q_OBJECT
private slots:
    void readsTheFirstField_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("field");

        const QByteArray zhongWenZi = zhong + wen + zi;
        QTest::newRow("plain line, no line end") << zhongWenZi << u"中文字"_s;
        QTest::newRow("ASCII comma after three characters") << zhongWenZi + "," + guo << u"中文字"_s;
        QTest::newRow("quoted, with commas inside") << "\"" + zhong + "," + wen + ",," + zi + "\"," + guo + "\r\n"
                                                    << u"中,文,,字"_s;
        QTest::newRow("quoted, cut by its line end") << "\"" + zhong + wen + "\r\n" + zi + "\"" << u"中文"_s;
        QTest::newRow("CRLF") << zhong + wen + "\r\n" + zi << u"中文"_s;
        QTest::newRow("CR") << zhong + wen + "\r" + zi << u"中文"_s;
        QTest::newRow("LF") << zhong + wen + "\n" + zi << u"中文"_s;
        QTest::newRow("second line ignored") << zhong + "\r\n\"" + wen + "," + zi + "\"\r\n" << u"中"_s;
        QTest::newRow("full-width comma kept") << zhong + "\xA1\x41" + wen << u"中，文"_s;
        QTest::newRow("invalid sequence, what follows kept") << zhong + "\xA4\x30" + wen << u"中\uFFFD0文"_s;
        QTest::newRow("lone lead byte at the end") << zhong + wen + "\xA4" << u"中文\uFFFD"_s;
        QTest::newRow("lone lead byte before the line end") << zhong + "\xA4\r\n" + wen << u"中\uFFFD"_s;
        QTest::newRow("A3E1 euro sign") << QByteArray("\xA3\xE1") << u"€"_s;
        QTest::newRow("F9D6 first of the extension") << QByteArray("\xF9\xD6") << u"碁"_s;
        QTest::newRow("F9DD box corner") << QByteArray("\xF9\xDD") << u"\u2554"_s;
        QTest::newRow("F9F9 box line") << QByteArray("\xF9\xF9") << u"\u2550"_s;

        QTest::newRow("lone LF: an empty field") << QByteArray("\n") << u""_s;
        QTest::newRow("lone CRLF: an empty field") << QByteArray("\r\n") << u""_s;
        QTest::newRow("lone comma: an empty field") << QByteArray(",") << u""_s;
        QTest::newRow("lone quote: an empty field") << QByteArray("\"") << u""_s;
        QTest::newRow("opening quote never closed, to the line end")
            << "\"" + zhong + "," + wen + "\r\n" + zi << u"中,文"_s;
        QTest::newRow("opening quote never closed, to the end of the file") << "\"" + zhong + "," + wen << u"中,文"_s;
        QTest::newRow("NUL bytes are characters")
            << zhong + QByteArray(2, '\0') + wen << u"中"_s + QChar(u'\0') + QChar(u'\0') + u"文"_s;
        QTest::newRow("unmapped pair, one U+FFFD") << QByteArray("\x96\x87") + zhong << u"\uFFFD中"_s;
        QTest::newRow("80 and FF as Microsoft maps them") << QByteArray("\x80\xFF") << u"\u0080\uF8F8"_s;
        // E4B8 and E5AD are characters, 9687 an unmapped pair, 97 a lead
        // byte cut off.
        QTest::newRow("UTF-8 read as code page 950") << u"中文字"_s.toUtf8() << u"銝剜\uFFFD摮\uFFFD"_s;

        // Longer than any one read, with characters across every boundary
        // that a read of a power-of-two size could make.
        const QByteArray longLine = "a" + zhong.repeated(150'000);
        QTest::newRow("field longer than a read") << longLine + "," + zi << u"a"_s + QString(150'000, u'中');
    }

    void readsTheFirstField()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, field);
        ProgramDirectory directory;
        directory.write(bytes);

        exam::PassageReader reader(directory.passagePath());
        const std::optional<QString> read = reader.read();

        QVERIFY2(read, qPrintable(said(reader)));
        QCOMPARE(*read, field);
        QVERIFY(!reader.problem());
    }

    // Only the first line is read, however large the file: a 200 MB file
    // costs no more than its first read.
    void readsOnlyWhatTheFieldNeeds()
    {
        const NumberedPassage passage = numberedPassage(300);
        ProgramDirectory directory;
        writeSized(directory, passage.bytes + "\r\n", 200 * megabyte);
        exam::PassageReader reader(directory.passagePath());

        const qint64 before = bytesReadSoFar();
        const std::optional<QString> read = reader.read();
        const qint64 bytesRead = bytesReadSoFar() - before;

        QVERIFY2(read, qPrintable(said(reader)));
        QCOMPARE(*read, passage.text);
        QVERIFY2(bytesRead < megabyte, qPrintable(u"%1 bytes read"_s.arg(bytesRead)));
    }

    void faults_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("says");  // %1: the full path
        QTest::addColumn<Kind>("kind");
        QTest::newRow("missing") << Fault::Missing << u"找不到題目檔 %1。"_s << Kind::Missing;
        QTest::newRow("empty") << Fault::Content << u"題目檔 %1 是空的"_s << Kind::Empty;
        QTest::newRow("a directory") << Fault::Directory << u"題目檔 %1 是一個資料夾，不是檔案"_s << Kind::NotAFile;
        QTest::newRow("a FIFO, without waiting for a writer")
            << Fault::Fifo << u"題目檔 %1 不是一般檔案（是具名管道 FIFO）"_s << Kind::NotAFile;
        QTest::newRow("a link to a device")
            << Fault::Device << u"題目檔 %1 不是一般檔案（是字元裝置）"_s << Kind::NotAFile;
    }

    // No field, and a message that names the full path and what is wrong.
    void faults()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, says);
        QFETCH(Kind, kind);
        ProgramDirectory directory;
        std::optional<FifoRelease> release;
        switch (fault) {
        case Fault::Content:
            directory.write(QByteArray());
            break;
        case Fault::Missing:
            break;
        case Fault::Directory:
            QVERIFY(QDir(directory.path()).mkdir(u"data.txt"_s));
            break;
        case Fault::Fifo:
            QCOMPARE(::mkfifo(QFile::encodeName(directory.passagePath()).constData(), 0600), 0);
            release.emplace(directory.passagePath());
            break;
        case Fault::Device:
            QVERIFY(QFile::link(u"/dev/null"_s, directory.passagePath()));
            break;
        }
        exam::PassageReader reader(directory.passagePath());

        const std::optional<QString> read = reader.read();

        QVERIFY2(!release || !release->released(), "the reader waited for a writer on the FIFO");
        QVERIFY2(!read, qPrintable(read.value_or(QString())));
        QVERIFY(reader.problem());
        QVERIFY2(said(reader).contains(says.arg(directory.passagePath())), qPrintable(said(reader)));
        QCOMPARE(reader.problem()->kind, kind);
        QCOMPARE(reader.problem()->path, directory.passagePath());
    }

    // The same reader reads the file as it is at each read: a fault is
    // forgotten once the file is there.
    void readsAfreshEachTime()
    {
        ProgramDirectory directory;
        exam::PassageReader reader(directory.passagePath());
        QVERIFY(!reader.read());
        QVERIFY(reader.problem());

        directory.write(zhong + wen);
        const std::optional<QString> read = reader.read();

        QVERIFY2(read, qPrintable(said(reader)));
        QCOMPARE(*read, u"中文"_s);
        QVERIFY(!reader.problem());
    }

    void oddFilesYieldAFullField_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");    // zeros after the bytes up to this size; 0: none
        QTest::addColumn<QString>("field");  // null: any field of 150 or more

        const QByteArray later = "\r\n" + numberedPassage(400).bytes;
        const NumberedPassage exactly = numberedPassage(150);
        QTest::newRow("exactly 150 characters") << exactly.bytes + later << qint64(0) << exactly.text;
        const NumberedPassage large = numberedPassage(500);
        QTest::newRow("a 200 MB file") << large.bytes + later << 200 * megabyte << large.text;
        const NumberedPassage million = numberedPassage(1'000'000);
        QTest::newRow("a first line of 1,000,000 characters") << million.bytes + later << qint64(0) << million.text;
        QTest::newRow("random bytes") << randomFieldBytes(4000) + later << qint64(0) << QString();
        QTest::newRow("no valid Big5 at all")
            << QByteArray("\x96\x87").repeated(200) << qint64(0) << QString(200, QChar(0xFFFD));
        QTest::newRow("invalid Big5 among characters") << QByteArray("\xA4\x30\xA4\xA4\x80\xFF").repeated(60)
                                                       << qint64(0) << u"\uFFFD0中\u0080\uF8F8"_s.repeated(60);
        const NumberedPassage quoted = numberedPassage(300);
        QTest::newRow("an opening quote never closed") << "\"" + QByteArray(quoted.bytes).replace('0', ',') + later
                                                       << qint64(0) << QString(quoted.text).replace(u'0', u',');
        const NumberedPassage hundred = numberedPassage(100);
        QTest::newRow("NUL bytes inside the first line")
            << hundred.bytes + QByteArray(10, '\0') + hundred.bytes + later << qint64(0)
            << hundred.text + QString(10, QChar(u'\0')) + hundred.text;
        QTest::newRow("UTF-8") << u"中文字，一二三四五。"_s.repeated(30).toUtf8() + later << qint64(0) << QString();
    }

    // Odd but readable files yield a field long enough for an exam.
    void oddFilesYieldAFullField()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, field);
        ProgramDirectory directory;
        writeSized(directory, bytes, size);
        exam::PassageReader reader(directory.passagePath());

        const std::optional<QString> read = reader.read();

        QVERIFY2(read, qPrintable(said(reader)));
        QVERIFY2(read->size() >= exam::cellCount, qPrintable(QString::number(read->size())));
        if (!field.isNull())
            QCOMPARE(*read, field);
    }
};

QTEST_GUILESS_MAIN(TestPassageReader)
#include "test_passage_reader.moc"
