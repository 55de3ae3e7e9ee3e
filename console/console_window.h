// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/sitting_report_line.h"
#include "records/sitting_state.h"

#include <QDateTime>
#include <QMainWindow>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListView;
class QListWidget;
class QTabWidget;
class QTableView;
class QTimer;
class ReportModel;
class RoomModel;

namespace records {
class SittingListener;
class SittingServer;
}  // namespace records

// The invigilator's console (kestrand --invigilate URI): a sitting made or
// opened on the server, its room at a glance as the seats' events arrive
// (its notifications heard by a records::SittingListener, with a poll every
// few seconds that also measures each seat's silence), its start, a re-sit granted, and
// after the end its report in the window and as a PDF, and the slips of its
// completed exams as one PDF. Every action is in the 場次 menu, by keyboard.
class ConsoleWindow : public QMainWindow {
    Q_OBJECT

public:
    // How often the server is asked when no notification came.
    static constexpr int pollMilliseconds = 2000;

    // A sitting's listener on the same server, on a connection of its own.
    using Listening = std::function<std::unique_ptr<records::SittingListener>(const QUuid& sitting)>;

    // `server` for the calls, `listening` for the notifications of the
    // sitting opened; `centre` heads the PDFs.
    ConsoleWindow(QString uri, std::unique_ptr<records::SittingServer> server, Listening listening, QString centre);
    ~ConsoleWindow() override;

    RoomModel& room() { return *room_; }
    ReportModel& report() { return *report_; }
    const QUuid& sitting() const { return sitting_; }

    void open(const QUuid& sitting);
    // How often the server is asked when no notification came
    // (pollMilliseconds); a test lengthens it to see the notifications alone.
    void setPollInterval(std::chrono::milliseconds interval);
    // What the server said, in a status line and an alert.
    QString lastProblem() const { return lastProblem_; }

public slots:
    void newSitting();
    void openSitting();
    void startSitting();
    void grantResit();
    void writeReportPdf();
    void writeSlipsPdf();
    // The events since the last read, the seats' silence and the report.
    void refresh();

private:
    void buildActions();
    void listen();
    void refreshReport();
    void showState();
    void tick();
    bool failed(const QString& what);
    void addAlert(const QDateTime& at, const QString& seat, const QString& what);
    void updateAbsent();

    QString uri_;
    std::unique_ptr<records::SittingServer> server_;
    Listening listening_;
    std::unique_ptr<records::SittingListener> news_;
    QString centre_;
    QUuid sitting_;
    records::SittingState state_;
    // The server's clock less the console's, at the last time asked.
    qint64 clockOffset_ = 0;
    QString lastProblem_;

    RoomModel* room_;
    ReportModel* report_;
    QTabWidget* tabs_;
    QListView* tiles_;
    QListWidget* alerts_;
    QListWidget* absent_;
    QTableView* reportView_;
    QLabel* heading_;
    QLabel* timeLeft_;
    QAction* start_ = nullptr;
    QAction* resit_ = nullptr;
    QAction* reportPdf_ = nullptr;
    QAction* slipsPdf_ = nullptr;
    QTimer* poll_;
    QTimer* clock_;
};
