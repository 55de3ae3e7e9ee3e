// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/board.h"
#include "exam/passage_reader.h"
#include "passage_fixture.h"
#include "words/passage_words.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Kind = exam::PassageProblem::Kind;

namespace {

// Big5 bytes of a few characters.
const QByteArray zhong = "\xA4\xA4";  // 中
const QByteArray wen = "\xA4\xE5";    // 文
// The trail byte 0x72 is also ASCII 'r', so these bytes decode properly only when taken as a pair
// with the lead byte before them.
const QByteArray zi = "\xA6\x72";     // 字
const QByteArray guo = "\xB0\xEA";    // 國

// What stands at data.txt: a regular file holding the row's bytes, or
// something else.
enum class Fault { Content, Missing, Directory, Fifo, Device };

// The 64-bit type matters: 2048 * megabyte is 2,147,483,648, one more than a 32-bit int can hold.
constexpr qint64 megabyte = 1024 * 1024;

// `bytes`, then zeros up to `size` in all (none when `size` is 0). The zeros
// are a hole in the file, so even a 200 MB file is written at once.
void writeSized(const ProgramDirectory& directory, const QByteArray& bytes, qint64 size)
{
    directory.write(bytes);
    // QFile::resize would cut the file if `size` were smaller than what was just written, so a
    // nonzero `size` has to be at least the length of `bytes`.
    if (size > 0 && !QFile::resize(directory.passagePath(), size))
        qFatal("cannot make %s %lld bytes long", qPrintable(directory.passagePath()), size);
}

// Bytes read by this process so far, as the kernel counts them.
qint64 bytesReadSoFar()
{
    // The rchar counter covers the whole process and counts bytes handed over by read calls,
    // whether or not they came from the disk. Callers take the difference of two samples. The
    // first sample's own read of this file falls into that difference, so a limit on it needs some
    // slack.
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
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(8);
    QByteArray bytes;
    // The loop counts accepted bytes only, so the result has exactly `size` of them however many
    // were dropped. NUL and the other control bytes stay in; only the four bytes that could end or
    // quote the field are left out.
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
    // Setting the flag first lets run() leave its loop at the next check, after a sleep of about
    // 20 ms at most. The join is required, because destroying a std::thread that is still joinable
    // ends the program.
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
        // After the five seconds the FIFO is opened and closed again on every turn, not just once,
        // so a reader that opens it a second time is let go too. Before that the loop only sleeps
        // and looks at the flag.
        while (!done_) {
            std::this_thread::sleep_for(milliseconds(20));
            if (steady_clock::now() < release)
                continue;
            // On Linux, opening a FIFO with O_RDWR succeeds at once, even with nobody at the other
            // end, whereas O_WRONLY with O_NONBLOCK fails when there is no reader. The open wakes
            // a reader stuck in its own open, and the close then gives it an end of file.
            const int fd = ::open(path_.constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0) {
                released_ = true;
                ::close(fd);
            }
        }
    }

    QByteArray path_;
    // Both flags cross threads, so they are atomic: the test's thread sets this one and run()
    // reads it, while released_ goes the other way.
    std::atomic<bool> done_ = false;
    std::atomic<bool> released_ = false;
    // This must stay the last member. Members are initialised in the order of declaration, and the
    // thread starts running at once, so the path and both flags have to exist by then.
    std::thread thread_;
};

// `text` in Big5-HKSCS, as iconv makes it: the bytes of a Hong Kong
// teacher's passage.
QByteArray big5Hkscs(const QString& text)
{
    // The target encoding comes first in iconv_open and the source second.
    const iconv_t converter = ::iconv_open("BIG5-HKSCS", "UTF-8");
    if (converter == iconv_t(-1))
        qFatal("iconv has no BIG5-HKSCS");
    QByteArray in = text.toUtf8();
    // Twice the UTF-8 length is always enough: a character takes at least one byte in UTF-8 and at
    // most two in Big5-HKSCS. For 冇, three bytes in, six are set aside and two are used.
    QByteArray out(in.size() * 2, '\0');
    char* source = in.data();
    std::size_t sourceLeft = std::size_t(in.size());
    char* target = out.data();
    std::size_t targetLeft = std::size_t(out.size());
    if (::iconv(converter, &source, &sourceLeft, &target, &targetLeft) == std::size_t(-1))
        qFatal("iconv cannot write %s in BIG5-HKSCS", qPrintable(text));
    ::iconv_close(converter);
    // iconv has moved `target` just past the last byte it wrote, so its distance from the start of
    // the buffer is the length of the result.
    out.truncate(target - out.data());
    return out;
}

// A value from /proc/self/status, in kB.
qint64 statusKilobytes(const QByteArray& name)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/status");
    // The colon makes the whole key match, not just the start of a longer one. From a line such as
    // "VmRSS:   5120 kB", what follows the colon is trimmed and split at the space, which leaves
    // 5120.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    qFatal("no %s in /proc/self/status", name.constData());
}

// Starts a new measure of the process's peak memory (VmHWM) from what it
// holds now.
void resetPeakMemory()
{
    // Writing 5 here sets VmHWM back to the current resident size. QFile buffers the byte, so it
    // reaches the kernel when `clear` is closed by its destructor on return.
    QFile clear(u"/proc/self/clear_refs"_s);
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        qFatal("cannot reset the peak memory through /proc/self/clear_refs");
}

// What the program says of the reader's last failure; empty after a read
// that yielded a field.
QString said(const exam::PassageReader& reader)
{
    return reader.problem() ? PassageWords::problem(*reader.problem()) : QString();
}

}  // namespace

// QTest::addColumn and QFETCH need types known to Qt's meta-type system. The macro specialises a
// global template, so it has to stand at global scope, outside the unnamed namespace that holds
// Fault.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(exam::PassageProblem::Kind)

class TestPassageReader : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the function ending in _data first and then runs the test of the same name
    // once for each row, so column names and types here must match the QFETCH lines there.
    void readsTheFirstField_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("field");

        const QByteArray zhongWenZi = zhong + wen + zi;
        QTest::newRow("plain line, no line end") << zhongWenZi << u"中文字"_s;
        QTest::newRow("ASCII comma after three characters") << zhongWenZi + "," + guo << u"中文字"_s;
        QTest::newRow("quoted, with commas inside") << "\"" + zhong + "," + wen + ",," + zi + "\"," + guo + "\r\n"
                                                    << u"中,文,,字"_s;
        // A line end closes the field even inside quotes: the quote after 字 on the second line is
        // never reached, and the result is 中文 without its opening quote.
        QTest::newRow("quoted, cut by its line end") << "\"" + zhong + wen + "\r\n" + zi + "\"" << u"中文"_s;
        QTest::newRow("CRLF") << zhong + wen + "\r\n" + zi << u"中文"_s;
        QTest::newRow("CR") << zhong + wen + "\r" + zi << u"中文"_s;
        QTest::newRow("LF") << zhong + wen + "\n" + zi << u"中文"_s;
        QTest::newRow("second line ignored") << zhong + "\r\n\"" + wen + "," + zi + "\"\r\n" << u"中"_s;
        // A1 41 is the full-width comma, a character of the passage. Only the ASCII comma 2C
        // separates fields.
        QTest::newRow("full-width comma kept") << zhong + "\xA1\x41" + wen << u"中，文"_s;
        QTest::newRow("A3E1 euro sign") << QByteArray("\xA3\xE1") << u"€"_s;
        QTest::newRow("F9D6 first of the extension") << QByteArray("\xF9\xD6") << u"碁"_s;
        QTest::newRow("F9DD box corner") << QByteArray("\xF9\xDD") << u"\u2554"_s;
        QTest::newRow("F9F9 box line") << QByteArray("\xF9\xF9") << u"\u2550"_s;

        // For read() an empty field is a success: the optional holds an empty string and there is
        // no problem. It is readPassage() that turns such a field down as too short.
        QTest::newRow("lone LF: an empty field") << QByteArray("\n") << u""_s;
        QTest::newRow("lone CRLF: an empty field") << QByteArray("\r\n") << u""_s;
        QTest::newRow("lone comma: an empty field") << QByteArray(",") << u""_s;
        QTest::newRow("lone quote: an empty field") << QByteArray("\"") << u""_s;
        QTest::newRow("opening quote never closed, to the line end")
            << "\"" + zhong + "," + wen + "\r\n" + zi << u"中,文"_s;
        QTest::newRow("opening quote never closed, to the end of the file") << "\"" + zhong + "," + wen << u"中,文"_s;
        QTest::newRow("HKSCS character that code page 950 has too") << big5Hkscs(u"冇"_s) << u"冇"_s;
        QTest::newRow("ASCII letters, digits and a space") << QByteArray("Big5 1 2") << u"Big5 1 2"_s;

        // Longer than any one read, with characters across every boundary
        // that a read of a power-of-two size could make.
        const QByteArray longLine = "a" + zhong.repeated(150'000);
        // The leading "a" puts each pair at an odd offset, with lead byte 1 + 2k and trail byte 2
        // + 2k. A read ending after 65,536 bytes therefore splits the pair at offsets 65,535 and
        // 65,536, and the reader must join the halves again.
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
        // The line end has to come before the hole, since it is what ends the field. Without it
        // the zeros would belong to the first line.
        writeSized(directory, passage.bytes + "\r\n", 200 * megabyte);
        exam::PassageReader reader(directory.passagePath());

        // The two samples enclose nothing but read(), so the cost of making the file and building
        // the reader is not counted.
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
        // An optional, so that the thread runs for the FIFO row only. Being declared after
        // `directory`, it is destroyed first, and the thread has ended before the directory object
        // goes.
        std::optional<FifoRelease> release;
        switch (fault) {
        // The file exists but holds no bytes at all. That is a fault of its own, unlike a file
        // whose first line is empty, which read() accepts.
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
            // The watch starts only once the FIFO exists, because run() opens the path without
            // O_CREAT.
            release.emplace(directory.passagePath());
            break;
        case Fault::Device:
            // The second argument is the name of the new link, the first its target. The reader
            // has to judge what the link leads to: the expected message speaks of a character
            // device.
            QVERIFY(QFile::link(u"/dev/null"_s, directory.passagePath()));
            break;
        }
        exam::PassageReader reader(directory.passagePath());

        const std::optional<QString> read = reader.read();

        // This comes first so that a reader that hung is reported as such, and not through
        // whatever it returned once it was let go.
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

        // The reader was built before the file existed and is not built again, so this passes only
        // if read() opens the path anew.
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

        // A second line of valid text follows the field. A reader that ran past the line end would
        // return a longer field, and the comparison would show it.
        const QByteArray later = "\r\n" + numberedPassage(400).bytes;
        const NumberedPassage exactly = numberedPassage(150);
        QTest::newRow("exactly 150 characters") << exactly.bytes + later << qint64(0) << exactly.text;
        const NumberedPassage large = numberedPassage(500);
        QTest::newRow("a 200 MB file") << large.bytes + later << 200 * megabyte << large.text;
        const NumberedPassage million = numberedPassage(1'000'000);
        QTest::newRow("a first line of 1,000,000 characters") << million.bytes + later << qint64(0) << million.text;
        // Each 字 takes two bytes, so fieldLimit / 2 of them fill the limit, which counts bytes.
        // The decoded field has half as many characters.
        const QByteArray limit = zi.repeated(exam::PassageReader::fieldLimit / 2);
        QTest::newRow("a field of exactly the limit") << limit + later << qint64(0) << QString(limit.size() / 2, u'字');
        // The quotes do not count towards the limit: the line is two bytes longer than the limit
        // allows a field to be, and is still accepted.
        QTest::newRow("a quoted field of exactly the limit")
            << "\"" + limit + "\"" + later << qint64(0) << QString(limit.size() / 2, u'字');
        const NumberedPassage quoted = numberedPassage(300);
        // Replacing byte by byte cannot damage a character, since '0' is 0x30 and a Big5 trail
        // byte starts at 0x40. The commas then belong to the field, because the open quote covers
        // them up to the line end.
        QTest::newRow("an opening quote never closed") << "\"" + QByteArray(quoted.bytes).replace('0', ',') + later
                                                       << qint64(0) << QString(quoted.text).replace(u'0', u',');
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

    void refusesWhatNoCellTakes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qsizetype>("column");    // 0: no position reported
        QTest::addColumn<QByteArray>("refused");  // the refused character's bytes
        QTest::addColumn<QString>("says");        // %1: the full path

        const QString utf8 = u"題目檔 %1 看來是 UTF-8 編碼，不是 Big5；請用 iconv -f UTF-8 -t CP950 轉換它。"_s;
        const QByteArray later = "\r\n" + numberedPassage(400).bytes;
        // Only the first line is UTF-8; the Big5 line after it makes the file as a whole invalid
        // UTF-8. The row thus asks for a verdict that does not depend on later lines.
        QTest::newRow("UTF-8") << u"中文字，一二三四五。"_s.repeated(30).toUtf8() + later << Kind::LooksLikeUtf8
                               << qsizetype(0) << QByteArray() << utf8;
        QTest::newRow("UTF-8 with a byte-order mark")
            << "\xEF\xBB\xBF" + u"中文字"_s.toUtf8() << Kind::LooksLikeUtf8 << qsizetype(0) << QByteArray() << utf8;
        QTest::newRow("UTF-8 in quotes, ASCII after it")
            << "\"" + u"中文"_s.toUtf8() + "\",abc" << Kind::LooksLikeUtf8 << qsizetype(0) << QByteArray() << utf8;

        const QString privateUse = u"題目檔 %1 第 1 行第 %2 個字（位元組 %3，%4）是造字區的字"_s;
        // The arg() with several arguments fills all places in one pass and does not look again at
        // what it put in. Passing "%1" for the first place therefore keeps that marker for the
        // test, which fills in the path later.
        QTest::newRow("HKSCS character, made by iconv")
            << big5Hkscs(u"中文嘅字"_s) << Kind::PrivateUse << qsizetype(3) << QByteArray("\x9D\xEF")
            << privateUse.arg(u"%1"_s, u"3"_s, u"9D EF"_s, u"U+ECD1"_s);
        QTest::newRow("HKSCS character from Plane 2, made by iconv")
            << big5Hkscs(u"𨋢"_s) + zhong << Kind::PrivateUse << qsizetype(1) << QByteArray("\x9D\xF2")
            << privateUse.arg(u"%1"_s, u"1"_s, u"9D F2"_s, u"U+ECD4"_s);
        QTest::newRow("user-defined character FA40")
            << zhong + "\xFA\x40" << Kind::PrivateUse << qsizetype(2) << QByteArray("\xFA\x40")
            << privateUse.arg(u"%1"_s, u"2"_s, u"FA 40"_s, u"U+E000"_s);
        QTest::newRow("FF, which Microsoft maps to U+F8F8")
            << QByteArray("\xFF") + zhong << Kind::PrivateUse << qsizetype(1) << QByteArray("\xFF")
            << privateUse.arg(u"%1"_s, u"1"_s, u"FF"_s, u"U+F8F8"_s);

        const QString control = u"題目檔 %1 第 1 行第 %2 個字（位元組 %3，%4）是控制字元，不能當題目。"_s;
        // The NULs are built with a count because a plain string literal would end at the first
        // one. Two stand in the file, and only the first is reported, as one byte at column 2.
        QTest::newRow("NUL") << zhong + QByteArray(2, '\0') + wen << Kind::ControlCharacter << qsizetype(2)
                             << QByteArray(1, '\0') << control.arg(u"%1"_s, u"2"_s, u"00"_s, u"U+0000"_s);
        QTest::newRow("tab") << zhong + wen + "\t" + zi << Kind::ControlCharacter << qsizetype(3) << QByteArray("\t")
                             << control.arg(u"%1"_s, u"3"_s, u"09"_s, u"U+0009"_s);
        QTest::newRow("escape") << QByteArray("\x1B") << Kind::ControlCharacter << qsizetype(1) << QByteArray("\x1B")
                                << control.arg(u"%1"_s, u"1"_s, u"1B"_s, u"U+001B"_s);
        QTest::newRow("DEL") << zhong + "\x7F" << Kind::ControlCharacter << qsizetype(2) << QByteArray("\x7F")
                             << control.arg(u"%1"_s, u"2"_s, u"7F"_s, u"U+007F"_s);
        QTest::newRow("80, which Microsoft maps to U+0080")
            << QByteArray("\x80\xFF") << Kind::ControlCharacter << qsizetype(1) << QByteArray("\x80")
            << control.arg(u"%1"_s, u"1"_s, u"80"_s, u"U+0080"_s);
        const NumberedPassage hundred = numberedPassage(100);
        QTest::newRow("NUL bytes after a hundred characters")
            << hundred.bytes + QByteArray(10, '\0') + hundred.bytes + later << Kind::ControlCharacter << qsizetype(101)
            << QByteArray(1, '\0') << control.arg(u"%1"_s, u"101"_s, u"00"_s, u"U+0000"_s);

        const QString undecodable =
            u"題目檔 %1 第 1 行第 %2 個字（位元組 %3）不是 Big5（字碼頁 950）的字，無法出題。"_s;
        // 0x30 cannot be a trail byte, so the report names A4 alone and the '0' stays a character
        // of its own. In the next row 96 87 has the form of a pair but no character, so both bytes
        // are named.
        QTest::newRow("invalid trail byte: the lead byte alone")
            << zhong + "\xA4\x30" + wen << Kind::Undecodable << qsizetype(2) << QByteArray("\xA4")
            << undecodable.arg(u"%1"_s, u"2"_s, u"A4"_s);
        QTest::newRow("unmapped pair") << QByteArray("\x96\x87") + zhong << Kind::Undecodable << qsizetype(1)
                                       << QByteArray("\x96\x87") << undecodable.arg(u"%1"_s, u"1"_s, u"96 87"_s);
        QTest::newRow("lone lead byte at the end") << zhong + wen + "\xA4" << Kind::Undecodable << qsizetype(3)
                                                   << QByteArray("\xA4") << undecodable.arg(u"%1"_s, u"3"_s, u"A4"_s);
        // The CR is not swallowed as a trail byte: it still ends the line, and A4 is left alone at
        // column 2.
        QTest::newRow("lone lead byte before the line end")
            << zhong + "\xA4\r\n" + wen << Kind::Undecodable << qsizetype(2) << QByteArray("\xA4")
            << undecodable.arg(u"%1"_s, u"2"_s, u"A4"_s);
        // Columns count from the start of the line in the file, quote included: the quote is 1, 中
        // is 2 and the bad pair is 3. For a quoted field the column is therefore one more than the
        // position within the field.
        QTest::newRow("quoted: the quote is column 1")
            << "\"" + zhong + "\x96\x87\"" << Kind::Undecodable << qsizetype(3) << QByteArray("\x96\x87")
            << undecodable.arg(u"%1"_s, u"3"_s, u"96 87"_s);
        const NumberedPassage long_ = numberedPassage(100'000);
        // The column goes on counting across reads: 100,000 good characters come first, so the bad
        // pair is number 100,001.
        QTest::newRow("past the first read")
            << long_.bytes + "\x96\x87" << Kind::Undecodable << qsizetype(100'001) << QByteArray("\x96\x87")
            << undecodable.arg(u"%1"_s, u"100001"_s, u"96 87"_s);
        QTest::newRow("no valid Big5 at all")
            << QByteArray("\x96\x87").repeated(200) << Kind::Undecodable << qsizetype(1) << QByteArray("\x96\x87")
            << undecodable.arg(u"%1"_s, u"1"_s, u"96 87"_s);
        // Three faults of different kinds stand in this line. The one furthest to the left is
        // reported, whatever its kind.
        QTest::newRow("the first of several faults")
            << zhong + "\xA4\x30" + QByteArray(1, '\0') + "\xFF" << Kind::Undecodable << qsizetype(2)
            << QByteArray("\xA4") << undecodable.arg(u"%1"_s, u"2"_s, u"A4"_s);

        const QString noEnd = u"題目檔 %1 的前 8 MB 沒有換行，不像是題目檔"_s;
        // The limit in bytes plus one more. The line end follows directly in the first row below,
        // so being over the limit is enough for a refusal even when the end is near.
        const QByteArray overLimit = zi.repeated(exam::PassageReader::fieldLimit / 2) + "a";
        QTest::newRow("one byte over the limit, then a line end")
            << overLimit + later << Kind::NoFieldEnd << qsizetype(0) << QByteArray() << noEnd;
        QTest::newRow("one byte over the limit, quoted")
            << "\"" + overLimit + "\"" << Kind::NoFieldEnd << qsizetype(0) << QByteArray() << noEnd;
    }

    // No field, and a report that names the file, the reason and where the
    // character stands.
    void refusesWhatNoCellTakes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Kind, kind);
        QFETCH(qsizetype, column);
        QFETCH(QByteArray, refused);
        QFETCH(QString, says);
        ProgramDirectory directory;
        directory.write(bytes);
        exam::PassageReader reader(directory.passagePath());

        const std::optional<QString> read = reader.read();

        // The text is cut to 200 characters because a field wrongly accepted here could be
        // millions of characters long.
        QVERIFY2(!read, qPrintable(read.value_or(QString()).left(200)));
        QVERIFY(reader.problem());
        QCOMPARE(reader.problem()->kind, kind);
        QCOMPARE(reader.problem()->path, directory.passagePath());
        QCOMPARE(reader.problem()->column, column);
        // Compared as hex so that a failure prints readable values even for NUL and for bytes that
        // form no character.
        QCOMPARE(reader.problem()->bytes.toHex(' '), refused.toHex(' '));
        QVERIFY2(said(reader).contains(says.arg(directory.passagePath())), qPrintable(said(reader)));
    }

    // Random bytes are refused at their first character that no cell takes:
    // the field up to it is clean, and the bytes named are the file's own.
    void refusesRandomBytesAtTheirFirstFault()
    {
        const QByteArray bytes = randomFieldBytes(4000);
        ProgramDirectory directory;
        directory.write(bytes);
        exam::PassageReader reader(directory.passagePath());

        QVERIFY(!reader.read());

        QVERIFY(reader.problem());
        const exam::PassageProblem& problem = *reader.problem();
        // The generator leaves out quotes, so the field starts at column 1 and column - 1 is an
        // index into field(). The decoded text stays available there although the read was
        // refused.
        QVERIFY2(problem.column >= 1 && problem.column <= reader.field().size(), qPrintable(said(reader)));
        for (const QChar c : QStringView(reader.field()).first(problem.column - 1))
            QVERIFY2(c != QChar(0xFFFD) && c.category() != QChar::Other_PrivateUse
                         && c.category() != QChar::Other_Control,
                     qPrintable(u"U+%1 before the fault"_s.arg(uint(c.unicode()), 4, 16, QLatin1Char('0'))));
        // The reported character has to be the one the decoded field holds at that place, which
        // ties the column to the character as well as to the bytes.
        QCOMPARE(reader.field().at(problem.column - 1), QChar(problem.character));
        QVERIFY(problem.bytes.size() == 1 || problem.bytes.size() == 2);
        QVERIFY(bytes.contains(problem.bytes));
    }

    // A first field that does not end in the first 8 MB is refused having
    // read little more than 8 MB, in memory that does not grow with the file.
    void refusesAGigabyteLineInBoundedMemory()
    {
        ProgramDirectory directory;
        // After four bytes of text come only zeros, with no comma or line end anywhere in the 2
        // GB.
        writeSized(directory, zhong + wen, 2048 * megabyte);
        exam::PassageReader reader(directory.passagePath());
        // The reset has to come before VmRSS is sampled and before the read. The peak then starts
        // from about what is held now, and VmHWM minus that figure is the growth caused by the
        // read.
        resetPeakMemory();
        const qint64 heldBefore = statusKilobytes("VmRSS");

        const qint64 before = bytesReadSoFar();
        QVERIFY(!reader.read());
        const qint64 bytesRead = bytesReadSoFar() - before;
        const qint64 peakGrowth = statusKilobytes("VmHWM") - heldBefore;

        QVERIFY(reader.problem());
        // The zeros are control characters from column 3 on, yet the expected reason is the
        // missing end, so the limit has to be checked before the characters are.
        QCOMPARE(reader.problem()->kind, Kind::NoFieldEnd);
        QVERIFY2(bytesRead <= exam::PassageReader::fieldLimit + megabyte, qPrintable(QString::number(bytesRead)));
        // The bytes read, and room for Qt's growth of the buffer.
        QVERIFY2(peakGrowth * 1024 < 3 * exam::PassageReader::fieldLimit,
                 qPrintable(u"memory grew by %1 kB"_s.arg(peakGrowth)));
    }

    // A character no font draws is refused where it stands; each distinct
    // character is asked about once, however often it occurs.
    void refusesWhatNoFontDraws()
    {
        const NumberedPassage passage = numberedPassage(300);
        ProgramDirectory directory;
        directory.write(passage.bytes);
        QList<char16_t> asked;
        // The callback answers whether some font can draw the character. It holds a reference to
        // `asked`, which is declared before the reader and so outlives it.
        exam::PassageReader reader(directory.passagePath(), [&asked](char16_t c) {
            asked << c;
            return c != u'字';
        });

        QVERIFY(!reader.readPassage());

        QVERIFY(reader.problem());
        QCOMPARE(reader.problem()->kind, Kind::Undrawable);
        QCOMPARE(reader.problem()->column, qsizetype(5));
        QCOMPARE(reader.problem()->bytes, zi);
        QCOMPARE(reader.problem()->character, u'字');
        // Four '0' come before the first 字, yet '0' is asked about once. Nothing is asked after 字,
        // because the refusal stops the search at column 5.
        QCOMPARE(asked, (QList<char16_t>{u'0', u'字'}));
        QVERIFY2(said(reader).contains(
                     u"題目檔 %1 第 1 行第 5 個字（位元組 A6 72，U+5B57）「字」沒有任何已安裝的字型能顯示"_s.arg(
                         directory.passagePath())),
                 qPrintable(said(reader)));

        // The list still holds the first reader's questions; left there, they would show up as
        // duplicates in the count below.
        asked.clear();
        exam::PassageReader drawsAll(directory.passagePath(), [&asked](char16_t c) {
            asked << c;
            return true;
        });
        const std::optional<QString> read = drawsAll.readPassage();
        QVERIFY2(read, qPrintable(said(drawsAll)));
        QCOMPARE(*read, passage.text);
        const QSet<char16_t> distinct(asked.cbegin(), asked.cend());
        QCOMPARE(asked.size(), distinct.size());
        QCOMPARE(distinct.size(), qsizetype(11));  // the ten digits and 字
    }

    void readPassageRefusesAShortField_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("length");  // -1: the field is an exam's
        QTest::newRow("149 characters") << numberedPassage(149).bytes << qsizetype(149);
        // The row just above is one character short and this one is exactly long enough, which
        // fixes the limit as "at least 150".
        QTest::newRow("150 characters") << numberedPassage(150).bytes << qsizetype(-1);
        QTest::newRow("an empty first line") << "\r\n" + numberedPassage(400).bytes << qsizetype(0);
    }

    // An exam needs a field as long as the board.
    void readPassageRefusesAShortField()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, length);
        ProgramDirectory directory;
        directory.write(bytes);
        exam::PassageReader reader(directory.passagePath());

        const std::optional<QString> passage = reader.readPassage();

        if (length < 0) {
            QVERIFY2(passage, qPrintable(said(reader)));
            QCOMPARE(passage->size(), qsizetype(exam::cellCount));
            return;
        }
        QVERIFY(!passage);
        QCOMPARE(reader.problem()->kind, Kind::TooShort);
        QCOMPARE(reader.problem()->length, length);
        // A field that is too short was still read in full, and field() gives it back after the
        // refusal.
        QCOMPARE(reader.field().size(), length);
    }
};

// This main function creates a QCoreApplication, without any GUI or fonts, which is enough because
// the question about fonts is answered by the callbacks above.
QTEST_GUILESS_MAIN(TestPassageReader)
#include "test_passage_reader.moc"
