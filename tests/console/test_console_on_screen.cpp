// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The invigilator's console maximized on a real X screen of 1366 x 768
// (x/console_screen_test.sh starts it, with a private PostgreSQL server),
// driven by the keyboard alone: a sitting made from its form (a roster with
// bad rows refused, every one named), 30 seats simulated through the seats'
// own calls (joined, signed in, started, progress, an alert, results, one
// closed, one gone silent), 開始 after its confirmation, a re-sit granted,
// the report and the slips written as PDFs and read back, the sitting opened
// again from the server's list and its room rebuilt. Every tile of the
// 30 is on the screen with each of its lines whole. KESTRAND_SCREENSHOT
// names the PNG the screen is kept in.

#include "console/console_window.h"
#include "console/report_model.h"
#include "console/room_model.h"
#include "console/tile_delegate.h"
#include "records/server_records.h"
#include "records/sitting_listener.h"
#include "records/sitting_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QInputMethodEvent>
#include <QPointer>
#include <QtPlugin>
#include <QtTest>

#include <functional>

Q_IMPORT_PLUGIN(PostgresqlPlugin)

using namespace Qt::StringLiterals;

namespace {

QString environment(const char* name) { return qEnvironmentVariable(name); }

QString seatName(int k) { return u"S%1"_s.arg(k, 2, 10, QChar(u'0')); }
QString number(int k) { return u"A%1"_s.arg(k, 2, 10, QChar(u'0')); }

// Drives the modal dialog the next call opens, once it is shown: its
// widget, for keys sent to whatever has the focus in it. Looked for every
// 25 ms, so that a dialog closing meanwhile may end its loop.
void onModal(std::function<void(QWidget*)> drive)
{
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* look = new QTimer;
    look->setInterval(25);
    QObject::connect(look, &QTimer::timeout, [look, before, drive] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == before || !modal->isVisible() || QApplication::focusWidget() == nullptr
            || QApplication::focusWidget()->window() != modal)
            return;
        look->stop();
        look->deleteLater();
        drive(modal);
    });
    look->start();
}

// Text to the widget with the focus, as a user types it: ASCII by its keys,
// Chinese committed as an input method commits it.
void type(const QString& text)
{
    for (const QChar character : text) {
        QWidget* focus = QApplication::focusWidget();
        if (character.unicode() < 0x80) {
            QTest::keyClick(focus, char(character.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(character));
            QApplication::sendEvent(focus, &commit);
        }
    }
}
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

QString pdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

}  // namespace

class TestConsoleOnScreen : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ConsoleWindow> window_;
    std::unique_ptr<records::SittingServer> lab_;
    QTemporaryDir work_;
    QList<int> alive_;  // the seats that send their heartbeat
    QTimer heartbeat_;
    QHash<int, records::SittingExam> exams_;

    QListView* tiles() const { return window_->findChild<QListView*>(); }
    QListWidget* list(const QString& name) const
    {
        for (QListWidget* list : window_->findChildren<QListWidget*>()) {
            if (list->accessibleName() == name)
                return list;
        }
        return nullptr;
    }
    QStringList texts(QListWidget* list) const
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
    void send(int seat, records::SittingEvent::Kind kind, const QString& payload = QString())
    {
        records::SittingEvent event;
        event.kind = kind;
        event.payload = payload;
        event.seatTime = QDateTime::currentDateTimeUtc();
        QVERIFY2(lab_->send(window_->sitting(), seatName(seat), event), qPrintable(seatName(seat)));
    }
    // The exam's result as the seat's record has it: the first `right` cells typed right.
    void submit(int seat, int right, records::ExamRecord::Status status)
    {
        const records::SittingExam& exam = exams_[seat];
        records::ExamRecord record;
        record.examId = exam.examId;
        record.expected = exam.expected;
        for (int cell = 0; cell < 150; ++cell)
            record.answers.append(cell < right ? exam.expected.mid(cell, 1) : QString());
        record.hits = right;
        record.speed = right / 2;
        record.passed = status == records::ExamRecord::Status::Completed && right / 2 >= 10;
        record.status = status;
        record.started = exam.started;
        record.ended = QDateTime::currentDateTimeUtc();
        record.elapsed = std::chrono::milliseconds(exam.started.msecsTo(record.ended));
        record.seat = seatName(seat);
        record.candidate = exam.candidate;
        record.version = u"test"_s;
        const std::optional<records::SittingServer::Submitted> submitted = lab_->submit(record);
        QVERIFY2(submitted && submitted->taken, qPrintable(submitted ? submitted->refusal : lab_->refusal().detail));
    }
    // A key of the window's menu, once the window is active again: a
    // dialog just closed hands the activation back through the window manager.
    void shortcut(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTest::keyClick(window_.get(), key, modifiers);
    }
    void admin(const QString& statement)
    {
        QProcess psql;
        psql.start(u"psql"_s, {u"-X"_s, u"-q"_s, u"-h"_s, environment("KESTRAND_ADMIN_SOCKET"), u"-p"_s,
                               environment("KESTRAND_ADMIN_PORT"), u"-U"_s, u"admin"_s, u"-d"_s, u"exams"_s, u"-v"_s,
                               u"ON_ERROR_STOP=1"_s, u"-c"_s, statement});
        QVERIFY(psql.waitForFinished());
        QVERIFY2(psql.exitCode() == 0, psql.readAllStandardError().constData());
    }

private slots:
    void initTestCase()
    {
        const QString invigilator = environment("KESTRAND_INVIGILATOR_URI");
        const QString lab = environment("KESTRAND_LAB_URI");
        QVERIFY2(!invigilator.isEmpty() && !lab.isEmpty(), "run by x/console_screen_test.sh");
        records::RecordProblem problem;
        records::ServerRecords* server = records::ServerRecords::loaded(invigilator, problem);
        QVERIFY(server != nullptr);
        window_ = std::make_unique<ConsoleWindow>(
            invigilator, server->sittings(invigilator),
            [server, invigilator](const QUuid& sitting) { return server->listener(invigilator, sitting); }, QString());
        lab_ = server->sittings(lab);
        window_->showMaximized();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTRY_COMPARE(window_->size(), window_->screen()->availableSize() - window_->frameSize() + window_->size());
        connect(&heartbeat_, &QTimer::timeout, this, [this] {
            for (int seat : std::as_const(alive_))
                send(seat, records::SittingEvent::Kind::Heartbeat);
        });
        heartbeat_.setInterval(2000);
    }

    // The form by keyboard: a roster with bad rows refused, each named, then a good one.
    void createSitting()
    {
        QFile bad(work_.filePath(u"bad.csv"_s));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("准考證號,姓名\nA01,王小明\nA02\nA01,陳大文\n");
        bad.close();
        QFile good(work_.filePath(u"roster.csv"_s));
        QVERIFY(good.open(QIODevice::WriteOnly));
        const QString families = u"王陳林黃張李吳劉蔡楊許鄭謝郭洪曾邱廖賴周"_s;
        const QString given = u"小明大文美玲志豪怡君家豪淑芬俊傑雅婷建宏"_s;
        QString roster = u"准考證號,姓名\n"_s;
        for (int k = 1; k <= 32; ++k)
            roster += number(k) + u',' + families[k % 20] + given[(2 * k) % 20] + given[(3 * k + 1) % 20] + u'\n';
        good.write(roster.toUtf8());
        good.close();

        QString firstProblems;
        bool refusedFirst = false;
        onModal([&](QWidget* form) {
            type(u"一年甲班 第一場"_s);
            press(Qt::Key_R, Qt::AltModifier);
            type(u"301"_s);
            press(Qt::Key_P, Qt::AltModifier);
            type(environment("KESTRAND_PASSAGE"));
            press(Qt::Key_L, Qt::AltModifier);
            type(bad.fileName());
            press(Qt::Key_Return);
            refusedFirst = form->isVisible();
            firstProblems = form->findChild<QPlainTextEdit*>()->toPlainText();
            press(Qt::Key_L, Qt::AltModifier);
            press(Qt::Key_A, Qt::ControlModifier);
            type(good.fileName());
            press(Qt::Key_Return);
        });
        shortcut(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(refusedFirst);
        QVERIFY2(firstProblems.contains(u"第 3 行"_s) && firstProblems.contains(u"第 4 行"_s),
                 qPrintable(firstProblems));
        QCOMPARE(firstProblems.count(u'\n'), 1);
        QVERIFY2(!window_->sitting().isNull(), qPrintable(window_->lastProblem()));
        QTRY_COMPARE(list(u"未到"_s)->count(), 32);
    }

    // 30 seats join through the seats' calls; 28 candidates and a 29th sign in.
    void seatsJoin()
    {
        for (int k = 1; k <= 30; ++k) {
            QVERIFY(lab_->join(window_->sitting(), seatName(k)));
            if (k <= 29)
                QVERIFY(lab_->signIn(window_->sitting(), seatName(k), number(k)));
            alive_.append(k);
        }
        heartbeat_.start();
        QTRY_COMPARE(window_->room().rowCount(), 30);
        QTRY_COMPARE(texts(list(u"未到"_s)), (QStringList{u"A30 許小豪"_s, u"A31 鄭大俊"_s, u"A32 謝美婷"_s}));
        QCOMPARE(window_->room().shownState(29), TileState::Connected);
        QCOMPARE(window_->room().shownState(0), TileState::SignedIn);
    }

    // 開始 asks first; its answer, by keyboard, starts every seat a few seconds ahead.
    void start()
    {
        // Each exam 6 s, so that the results come within the test.
        admin(u"UPDATE sittings SET duration = 6"_s);
        bool asked = false;
        onModal([&](QWidget* box) {
            asked = box->findChild<QAbstractButton*>() != nullptr;
            press(Qt::Key_Escape);  // No: nothing starts
        });
        shortcut(Qt::Key_B, Qt::ControlModifier);
        QVERIFY(asked);
        QCOMPARE(lab_->state(window_->sitting())->phase, records::SittingState::Phase::Waiting);
        QStringList buttons;
        onModal([&buttons](QWidget* box) {
            for (const QAbstractButton* button : box->findChildren<QAbstractButton*>())
                buttons << button->text();
            press(Qt::Key_Y, Qt::AltModifier);
        });
        shortcut(Qt::Key_B, Qt::ControlModifier);
        const std::optional<records::SittingState> state = lab_->state(window_->sitting());
        QVERIFY(state);
        QVERIFY2(state->phase == records::SittingState::Phase::Counting, qPrintable(buttons.join(u", "_s)));
        QLabel* timeLeft = nullptr;
        for (QLabel* label : window_->findChildren<QLabel*>()) {
            if (label->accessibleName() == u"剩餘時間"_s)
                timeLeft = label;
        }
        QVERIFY(timeLeft);
        QTRY_VERIFY2(timeLeft->text().endsWith(u"秒後開始"_s), qPrintable(timeLeft->text()));
        QTRY_VERIFY_WITH_TIMEOUT(lab_->state(window_->sitting())->phase == records::SittingState::Phase::Running,
                                 10000);
        // The exams' time left, counted down on the server's clock.
        QTRY_VERIFY2(timeLeft->text().startsWith(u"剩餘 "_s), qPrintable(timeLeft->text()));
    }

    // The seats sit: progress, an alert, results, one closed, one gone silent.
    void seatsSit()
    {
        for (int k = 1; k <= 28; ++k) {
            const std::optional<records::SittingExam> exam = lab_->startExam(window_->sitting(), seatName(k));
            QVERIFY2(exam, qPrintable(lab_->refusal().detail));
            exams_[k] = *exam;
            send(k, records::SittingEvent::Kind::Started);
            send(k, records::SittingEvent::Kind::Progress, QString::number(k * 3));
        }
        alive_.removeAll(7);
        send(5, records::SittingEvent::Kind::Alert, u"貼上被拒"_s);
        send(6, records::SittingEvent::Kind::Abandoned);
        submit(6, 12, records::ExamRecord::Status::Abandoned);
        QTRY_COMPARE(window_->room().shownState(5), TileState::Abandoned);
        QTRY_VERIFY(texts(list(u"警示"_s)).join(u'\n').contains(u"S05：貼上被拒"_s));
        // The results are taken from 5 s before the exam's 6 s.
        QTest::qWait(1500);
        for (const auto& [seat, right] : {std::pair{2, 60}, std::pair{3, 30}, std::pair{4, 10}}) {
            submit(seat, right, records::ExamRecord::Status::Completed);
            send(seat, records::SittingEvent::Kind::Finished);
        }
        QTRY_COMPARE(window_->room().lines(1).at(2), u"完成 30 字/分 合格"_s);
        QTRY_COMPARE(window_->room().lines(3).at(2), u"完成 5 字/分 不合格"_s);
        QCOMPARE(window_->room().lines(4).at(3), u"警示 1 則"_s);
        // S07 heard last at its progress: 離線 15 s later, the others still there.
        QTRY_VERIFY_WITH_TIMEOUT(window_->room().shownState(6) == TileState::Offline, 25000);
        QCOMPARE(window_->room().lines(6).at(2), u"離線 21 格"_s);
        QCOMPARE(window_->room().shownState(7), TileState::Sitting);
        QCOMPARE(window_->room().shownState(29), TileState::Connected);
    }

    // A re-sit for the candidate of the tile chosen by the arrow keys.
    void resit()
    {
        tiles()->setFocus();
        tiles()->setCurrentIndex(window_->room().index(0));
        for (int k = 0; k < 5; ++k)
            QTest::keyClick(tiles(), Qt::Key_Right);
        QCOMPARE(window_->room().tile(tiles()->currentIndex().row()).seat, u"S06"_s);
        onModal([](QWidget*) {
            onModal([](QWidget*) {
                type(u"電腦當機"_s);
                press(Qt::Key_Return);
            });
            press(Qt::Key_Return);  // the candidate of the tile, chosen already
        });
        shortcut(Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(texts(list(u"警示"_s)).join(u'\n').contains(u"准予 A06 重考：電腦當機"_s));
    }

    // 30 tiles on the screen at once, every line of each whole inside it.
    void tilesLegible()
    {
        QListView* view = tiles();
        const QRect viewport = view->viewport()->rect();
        QCOMPARE(window_->room().rowCount(), 30);
        for (int row = 0; row < 30; ++row) {
            const QRect tile = TileDelegate::tileRect(view->visualRect(window_->room().index(row)));
            QVERIFY2(viewport.contains(tile), qPrintable(u"tile %1 not all on the screen"_s.arg(row + 1)));
            const QStringList lines = window_->room().lines(row);
            for (int line = 0; line < lines.size(); ++line) {
                const QRect box = TileDelegate::lineRect(tile, line);
                const QFontMetrics metrics(TileDelegate::lineFont(view->font(), line));
                QVERIFY2(tile.contains(box), qPrintable(u"tile %1, line %2 outside it"_s.arg(row + 1).arg(line)));
                QVERIFY2(metrics.horizontalAdvance(lines[line]) <= box.width() && metrics.height() <= box.height(),
                         qPrintable(u"tile %1: '%2' does not fit"_s.arg(row + 1).arg(lines[line])));
            }
        }
        QVERIFY(!view->verticalScrollBar()->isVisible());
        const QString shot = environment("KESTRAND_SCREENSHOT");
        if (!shot.isEmpty()) {
            QTest::qWait(300);
            QVERIFY(window_->screen()->grabWindow(0).save(shot));
        }
    }

    // The report in the window and as a PDF, every roster candidate in it; the slips of the completed exams.
    void report()
    {
        shortcut(Qt::Key_T, Qt::AltModifier);
        QCOMPARE(window_->findChild<QTabWidget*>()->currentIndex(), 1);
        QTRY_COMPARE(window_->report().rowCount(), 32);
        const QString reportPdf = work_.filePath(u"report.pdf"_s);
        onModal([&](QWidget*) {
            press(Qt::Key_A, Qt::ControlModifier);
            type(reportPdf);
            press(Qt::Key_Return);
        });
        shortcut(Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(QFileInfo::exists(reportPdf));
        const QStringList lines = pdfText(reportPdf).split(u'\n');
        const auto lineOf = [&lines](const QString& candidate) {
            for (const QString& line : lines) {
                if (line.contains(candidate))
                    return line.simplified();
            }
            return QString();
        };
        QVERIFY2(lineOf(u"A02"_s).contains(u"完成"_s) && lineOf(u"A02"_s).contains(u" 30 "_s),
                 qPrintable(lineOf(u"A02"_s)));
        QVERIFY2(lineOf(u"A06"_s).contains(u"中止"_s), qPrintable(lineOf(u"A06"_s)));
        QVERIFY2(lineOf(u"A31"_s).contains(u"未到"_s), qPrintable(lineOf(u"A31"_s)));
        for (int k = 1; k <= 32; ++k)
            QVERIFY2(!lineOf(number(k)).isEmpty(), qPrintable(number(k)));

        const QString slips = work_.filePath(u"slips.pdf"_s);
        onModal([&](QWidget*) {
            press(Qt::Key_A, Qt::ControlModifier);
            type(slips);
            press(Qt::Key_Return);
        });
        shortcut(Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(QFileInfo::exists(slips));
        const QString slipText = pdfText(slips);
        QCOMPARE(slipText.count(u'\f'), 3);
        for (int k : {2, 3, 4})
            QVERIFY2(slipText.contains(exams_[k].examId.toString(QUuid::WithoutBraces)), qPrintable(seatName(k)));
    }

    // The sitting opened again from the server's list: the room rebuilt from its events alone.
    void reopen()
    {
        const QUuid sitting = window_->sitting();
        RoomModel* before = &window_->room();
        onModal([](QWidget*) { press(Qt::Key_Return); });  // the newest, first in the list
        shortcut(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(window_->sitting(), sitting);
        QVERIFY(&window_->room() != before);
        QCOMPARE(window_->room().rowCount(), 30);
        QCOMPARE(window_->room().shownState(5), TileState::Abandoned);
        QCOMPARE(window_->room().lines(1).at(2), u"完成 30 字/分 合格"_s);
        QCOMPARE(window_->room().lines(4).at(3), u"警示 1 則"_s);
        QCOMPARE(texts(list(u"未到"_s)).size(), 3);
        QVERIFY(texts(list(u"警示"_s)).join(u'\n').contains(u"准予 A06 重考：電腦當機"_s));
    }

    // With the poll an hour apart, the notifications alone bring the seats' events.
    void notificationsAlone()
    {
        window_->setPollInterval(std::chrono::hours(1));
        QTest::qWait(ConsoleWindow::pollMilliseconds);  // the poll under way, if any, has been
        send(8, records::SittingEvent::Kind::Progress, u"99"_s);
        send(9, records::SittingEvent::Kind::Alert, u"離開視窗"_s);
        QTRY_COMPARE(window_->room().lines(7).at(2), u"作答中 99 格"_s);
        QTRY_VERIFY(texts(list(u"警示"_s)).join(u'\n').contains(u"S09：離開視窗"_s));
        window_->setPollInterval(std::chrono::milliseconds(ConsoleWindow::pollMilliseconds));
    }

    void cleanupTestCase()
    {
        heartbeat_.stop();
        window_.reset();
    }
};

QTEST_MAIN(TestConsoleOnScreen)
#include "test_console_on_screen.moc"
