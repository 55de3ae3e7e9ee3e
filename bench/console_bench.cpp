// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The invigilator's console over a private PostgreSQL server, on an X
// screen: an event's time from a seat to the console's screen (the seat's
// call returning to the next paint of the tiles showing it), and the console
// with 200 simulated seats each sending its progress every 5 s for 30 s,
// from a process of their own: the console's CPU and the server's, against
// the console left idle as long, and the latency of those events (the seat's
// time to the console's model).
// Usage: console_bench INVIGILATOR_URI LAB_URI PG_DATA_DIR
//        console_bench --seats LAB_URI SITTING SEATS SECONDS   (the seats' process)

#include "console/console_window.h"
#include "console/room_model.h"
#include "figures.h"
#include "records/server_records.h"
#include "records/sitting_listener.h"
#include "records/sitting_server.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QtPlugin>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

Q_IMPORT_PLUGIN(PostgresqlPlugin)

using namespace Qt::StringLiterals;

namespace {

QString seatName(int k) { return u"S%1"_s.arg(k, 3, 10, QChar(u'0')); }
QString number(int k) { return u"N%1"_s.arg(k, 3, 10, QChar(u'0')); }

std::unique_ptr<records::SittingServer> sittings(const QString& uri)
{
    records::RecordProblem problem;
    records::ServerRecords* server = records::ServerRecords::loaded(uri, problem);
    return server ? server->sittings(uri) : nullptr;
}

void send(records::SittingServer& lab, const QUuid& sitting, int seat, const QString& cells)
{
    records::SittingEvent event;
    event.kind = records::SittingEvent::Kind::Progress;
    event.payload = cells;
    event.seatTime = QDateTime::currentDateTimeUtc();
    if (!lab.send(sitting, seatName(seat), event))
        std::fprintf(stderr, "console_bench: a seat's event was not taken\n");
}

// The seats' process: every seat its progress every 5 s, spread evenly.
int simulateSeats(const QString& labUri, const QUuid& sitting, int seats, int seconds)
{
    const std::unique_ptr<records::SittingServer> lab = sittings(labUri);
    QElapsedTimer clock;
    clock.start();
    const qint64 gap = 5000 / seats;
    for (qint64 k = 0; clock.elapsed() < seconds * 1000LL; ++k) {
        send(*lab, sitting, int(k % seats) + 1, QString::number(k / seats));
        const qint64 next = (k + 1) * gap;
        if (next > clock.elapsed())
            QThread::msleep(quint64(next - clock.elapsed()));
    }
    return 0;
}

double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU time of the server's every process: the postmaster and its children.
double serverSeconds(const QString& dataDir)
{
    QFile pidFile(dataDir + u"/postmaster.pid"_s);
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray postmaster = pidFile.readLine().trimmed();
    const double tick = double(sysconf(_SC_CLK_TCK));
    double seconds = 0;
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (command) state ppid ... utime stime: fields 14 and 15, counted after the command.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        if (entry.toUtf8() != postmaster && fields[1] != postmaster)
            continue;
        seconds += (fields[11].toDouble() + fields[12].toDouble()) / tick;
    }
    return seconds;
}

// Paints of the tiles' viewport, counted.
class PaintWatch : public QObject {
public:
    QElapsedTimer clock;
    qint64 lastPaint = -1;  // nanoseconds on `clock`
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            lastPaint = clock.nsecsElapsed();
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 6 && QByteArrayView(argv[1]) == "--seats") {
        QCoreApplication application(argc, argv);
        return simulateSeats(QString::fromLocal8Bit(argv[2]), QUuid::fromString(QString::fromLatin1(argv[3])),
                             atoi(argv[4]), atoi(argv[5]));
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: console_bench INVIGILATOR_URI LAB_URI PG_DATA_DIR\n");
        return 2;
    }
    QApplication application(argc, argv);
    const QString invigilatorUri = QString::fromLocal8Bit(argv[1]);
    const QString labUri = QString::fromLocal8Bit(argv[2]);
    const QString dataDir = QString::fromLocal8Bit(argv[3]);
    records::RecordProblem problem;
    records::ServerRecords* plugin = records::ServerRecords::loaded(invigilatorUri, problem);
    ConsoleWindow window(
        invigilatorUri, sittings(invigilatorUri),
        [plugin, invigilatorUri](const QUuid& sitting) { return plugin->listener(invigilatorUri, sitting); },
        QString());
    const std::unique_ptr<records::SittingServer> invigilator = sittings(invigilatorUri);
    const std::unique_ptr<records::SittingServer> lab = sittings(labUri);
    constexpr int seats = 200;
    QList<records::RosterEntry> roster;
    for (int k = 1; k <= seats; ++k)
        roster.append({number(k), u"考生%1"_s.arg(k)});
    const QString passage = QString(u"一二三四五六七八九十"_s).repeated(40);
    const std::optional<QUuid> sitting =
        invigilator->create({u"bench"_s, u"301"_s, u"p.txt"_s, passage, false}, roster);
    if (!sitting) {
        std::fprintf(stderr, "console_bench: no sitting: %s\n", qPrintable(invigilator->refusal().detail));
        return 1;
    }
    for (int k = 1; k <= seats; ++k) {
        lab->join(*sitting, seatName(k));
        lab->signIn(*sitting, seatName(k), number(k));
    }
    window.showMaximized();
    window.open(*sitting);
    PaintWatch paints;
    paints.clock.start();
    auto* view = window.findChild<QListView*>();
    view->viewport()->installEventFilter(&paints);
    // Waits in the event loop, the condition checked at every event the
    // window's model or its view is given and once a millisecond, for at most `ms`.
    const auto waitFor = [](const std::function<bool()>& done, int ms) {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        check.start(1);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        if (!done())
            loop.exec();
        return done();
    };
    // Waits `ms` in the event loop, checking nothing, as the console idles.
    const auto idle = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    waitFor([&window] { return window.room().rowCount() == seats; }, 20000);

    // One seat's progress at a time: from its call's return to the paint after the model shows it.
    std::vector<double> latencies;
    std::vector<double> toModel;
    for (int k = 1; k <= 41; ++k) {
        const int row = 0;
        qint64 changed = -1;  // when the model first showed it
        const QMetaObject::Connection watch = QObject::connect(&window.room(), &RoomModel::dataChanged, [&] {
            if (changed < 0 && window.room().tile(row).cells == k)
                changed = paints.clock.nsecsElapsed();
        });
        const qint64 sent = paints.clock.nsecsElapsed();
        send(*lab, *sitting, 1, QString::number(k));
        const bool shown = waitFor([&] { return changed >= 0; }, 5000);
        const bool painted = shown && waitFor([&] { return paints.lastPaint > changed; }, 1000);
        QObject::disconnect(watch);
        if (shown)
            toModel.push_back(double(changed - sent) / 1e6);
        if (painted)
            latencies.push_back(double(paints.lastPaint - sent) / 1e6);
        idle(50);
    }
    if (toModel.empty() || latencies.empty()) {
        std::fprintf(stderr, "console_bench: the seat's events never reached the console's screen\n");
        return 1;
    }
    figure("console: a seat's event to the console's model, median of 41", median(toModel), "ms", "<= 200 ms");
    figure("console: a seat's event to the console's screen, median of 41", median(latencies), "ms", "<= 200 ms");

    // 200 seats, each its progress every 5 s, from their own process, against the console idle as long.
    constexpr int seconds = 30;
    double idleConsole = processSeconds();
    double idleServer = serverSeconds(dataDir);
    idle(seconds * 1000);
    idleConsole = processSeconds() - idleConsole;
    idleServer = serverSeconds(dataDir) - idleServer;

    std::vector<double> loaded;
    const qint64 firstEvent = window.room().lastEvent();
    QProcess seatsProcess;
    double console = processSeconds();
    double server = serverSeconds(dataDir);
    seatsProcess.start(QCoreApplication::applicationFilePath(),
                       {u"--seats"_s, labUri, sitting->toString(QUuid::WithoutBraces), QString::number(seats),
                        QString::number(seconds)});
    // When the model had each event: its id's arrival, matched to the seat's
    // time afterwards, so that the measure asks the server nothing meanwhile.
    QHash<qint64, QDateTime> arrived;
    qint64 seen = firstEvent;
    QObject::connect(&window.room(), &RoomModel::dataChanged, [&] {
        const qint64 last = window.room().lastEvent();
        if (last <= seen)
            return;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (qint64 id = seen + 1; id <= last; ++id)
            arrived.insert(id, now);
        seen = last;
    });
    QEventLoop load;
    QObject::connect(&seatsProcess, &QProcess::finished, &load, &QEventLoop::quit);
    QTimer::singleShot((seconds + 10) * 1000, &load, &QEventLoop::quit);
    load.exec();
    console = processSeconds() - console;
    server = serverSeconds(dataDir) - server;
    figure("console: its CPU with 200 seats' progress every 5 s, per cent of one core", 100 * console / seconds, "%",
           "-", 100 * idleConsole / seconds);
    figure("console: the server's CPU with 200 seats' progress every 5 s, per cent of one core", 100 * server / seconds,
           "%", "-", 100 * idleServer / seconds);
    if (const auto news = invigilator->news(*sitting, firstEvent)) {
        for (const records::SittingNews& entry : *news) {
            if (arrived.contains(entry.id) && entry.seatTime.isValid())
                loaded.push_back(double(entry.seatTime.msecsTo(arrived.value(entry.id))));
        }
    }
    if (loaded.empty())
        loaded.push_back(-1);
    figure("console: 200 seats' events, the seat's time to the console's model, median", median(loaded), "ms",
           "<= 200 ms");
    return 0;
}
