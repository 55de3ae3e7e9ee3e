// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// records::SittingServer through the PostgreSQL plug-in, on a private server
// that records/postgresql_sitting_test.sh sets up: the invigilator's and the
// seats' calls, each refusal as its kind, the news heard as it happens, and
// the server's scoring the same as the exam's.

#include "exam/scoring.h"
#include "records/exam_record.h"
#include "records/record_column.h"
#include "records/server_records.h"
#include "records/sitting_listener.h"
#include "records/sitting_server.h"

#include <QSignalSpy>
#include <QTest>
#include <QtPlugin>

#include <libpq-fe.h>

#include <memory>

using namespace Qt::StringLiterals;
using Kind = records::SittingRefusal::Kind;
using Outcome = records::SittingReportLine::Outcome;

// Drives a sitting through two database logins, the invigilator's and a seat's, and checks after
// each step what the server returns, keeps and sends out as news. Connection addresses come from
// environment variables, and the helpers turn them into server and listener objects or run an
// administrator's statement directly. The scoring test sends the exam's own result for a board
// through the record's text form and compares hits with the server's count. Each sitting test
// makes its own sitting, and within it the order of calls matters, since later checks count the
// events that earlier calls left. The import links the statically built PostgreSQL plug-in into
// this program.
Q_IMPORT_PLUGIN(PostgresqlPlugin)

namespace {

// Gives null when no records plug-in loads for the address, so callers check before use. The
// reason in `problem` is dropped here. The caller owns the returned object, while the
// ServerRecords pointer is only borrowed.
std::unique_ptr<records::SittingServer> serverOf(const char* variable)
{
    const QString uri = qEnvironmentVariable(variable);
    records::RecordProblem problem;
    records::ServerRecords* server = records::ServerRecords::loaded(uri, problem);
    return server ? server->sittings(uri) : nullptr;
}

// The sitting's news as the login of `variable` hears it, listening.
std::unique_ptr<records::SittingListener> listenerOf(const char* variable, const QUuid& sitting)
{
    const QString uri = qEnvironmentVariable(variable);
    records::RecordProblem problem;
    records::ServerRecords* server = records::ServerRecords::loaded(uri, problem);
    std::unique_ptr<records::SittingListener> listener = server ? server->listener(uri, sitting) : nullptr;
    // A failed listen() only prints a warning and the listener is still returned, so a caller has
    // to check isListening() as well as the pointer.
    if (listener && !listener->listen(problem))
        qWarning("listen: %s", qPrintable(problem.detail));
    return listener;
}

// A spy keeps one argument list per emission: at(k) picks the emission and at(0) its first
// argument, the notice. `k` must be below spy.size().
records::SittingNotice noticeAt(const QSignalSpy& spy, qsizetype k)
{
    return spy.at(k).at(0).value<records::SittingNotice>();
}

// The administrator's statement, for what the test makes happen (time gone by).
bool admin(const QByteArray& statement)
{
    // Every call opens a connection of its own. If connecting fails, PQexec gives no good result,
    // `done` stays false and the clean-up below still has to run, as libpq wants PQfinish even
    // then.
    PGconn* connection = PQconnectdb(qgetenv("KESTRAND_TEST_PG_ADMIN").constData());
    PQsetClientEncoding(connection, "UTF8");
    PGresult* result = PQexec(connection, statement.constData());
    // A statement without rows, such as an UPDATE, ends in COMMAND_OK and a query in TUPLES_OK. An
    // UPDATE that matches no row also counts as done.
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!done)
        qWarning("admin: %s", PQerrorMessage(connection));
    PQclear(result);
    PQfinish(connection);
    return done;
}

// 400 consecutive characters from U+4E00, none repeated, so a stretch of the text fits at one
// offset only and a wrong offset cannot pass a comparison. Each is a single UTF-16 unit, so string
// indexes are character positions.
QString passage()
{
    QString text;
    for (int k = 0; k < 400; ++k)
        text += QChar(char16_t(0x4e00 + k));
    return text;
}

// A record of the exam the server started, its answers `answers` scored by
// the exam's own rules.
records::ExamRecord recordOf(const records::SittingExam& exam, const exam::Answers& answers,
                             records::ExamRecord::Status status)
{
    const exam::Score score = exam::score(answers, exam.expected);
    records::ExamRecord record;
    record.examId = exam.examId;
    record.started = exam.started;
    // The end and the elapsed time must tell the same story: 120 seconds after the start.
    // runsASitting() relies on this length when it submits too early.
    record.ended = exam.started.addSecs(120);
    record.elapsed = std::chrono::seconds(120);
    record.expected = exam.expected;
    // A cell the scoring marked is written as an empty answer instead of its text, which keeps a
    // blank apart from a typed "X".
    for (const exam::ScoredCell& cell : score.cells)
        record.answers.append(cell.marked ? QString() : cell.text);
    record.hits = score.hits;
    record.speed = score.speed;
    record.passed = score.passed;
    record.status = status;
    record.version = u"9.8.7"_s;
    return record;
}

}  // namespace

// Qt Test runs the private slots in this order, and calls the _data() slot to fill the table for
// the test of the same name instead of running it as a test.
class TestSittingServer : public QObject {
    Q_OBJECT

private slots:
    void runsASitting();
    void refusesAsItShould();
    void scoresAsTheExam_data();
    void scoresAsTheExam();
};

void TestSittingServer::runsASitting()
{
    const auto invigilator = serverOf("KESTRAND_TEST_INVIGILATOR_URI");
    const auto seat = serverOf("KESTRAND_TEST_LAB_URI");
    QVERIFY(invigilator && seat);
    // The second name holds a comma, quotes and a backslash, which would come back changed if the
    // list of candidates were badly quoted on its way to the server. `sameStretch` is what makes
    // the two seats' offsets equal further down.
    const std::optional<QUuid> sitting =
        invigilator->create({.name = u"第一場"_s,
                             .room = u"301"_s,
                             .passagePath = u"/srv/p.txt"_s,
                             .passage = passage(),
                             .sameStretch = true},
                            {{u"A01"_s, u"王小明"_s}, {u"A02"_s, u"陳, \"大\"文\\"_s}});
    QVERIFY2(sitting, qPrintable(invigilator->refusal().detail));
    const std::unique_ptr<records::SittingListener> listener = listenerOf("KESTRAND_TEST_INVIGILATOR_URI", *sitting);
    QVERIFY(listener && listener->isListening());
    // The spy has to exist before the seat's first call, or the joining would go uncounted.
    QSignalSpy heard(listener.get(), &records::SittingListener::notified);

    QCOMPARE(seat->openSitting(u"301"_s), *sitting);
    // A room without a sitting answers with the null id.
    QCOMPARE(seat->openSitting(u"302"_s), QUuid());
    std::optional<records::SittingState> state = seat->join(*sitting, u"S1"_s);
    QVERIFY2(state, qPrintable(seat->refusal().detail));
    QCOMPARE(state->name, u"第一場"_s);
    QCOMPARE(state->phase, records::SittingState::Phase::Waiting);
    // The server's clock may differ from this one by up to five seconds either way.
    QVERIFY(qAbs(state->serverNow.msecsTo(QDateTime::currentDateTimeUtc())) < 5000);
    QCOMPARE(seat->signIn(*sitting, u"S1"_s, u"A02"_s), u"陳, \"大\"文\\"_s);

    // The joining and the sign-in heard by the invigilator, as they were kept.
    QTRY_COMPARE(heard.size(), 2);
    QCOMPARE(noticeAt(heard, 0).kind, u"joined"_s);
    QCOMPARE(noticeAt(heard, 1).kind, u"signed-in"_s);
    QCOMPARE(noticeAt(heard, 1).seat, u"S1"_s);
    // The notice leaves the candidate out. The number A02 is found only in the kept event, read
    // through news() below.
    QCOMPARE(noticeAt(heard, 1).candidate, QString());
    QVERIFY(noticeAt(heard, 1).event > noticeAt(heard, 0).event);
    // Nothing more, the connection kept.
    QTest::qWait(200);
    QCOMPARE(heard.size(), 2);
    QVERIFY(listener->isListening());
    // Emptied so that the later count of six and the indexes 0 to 5 start from the sitting's
    // start.
    heard.clear();

    // With no delay the sitting is running by the next call, so the seat can ask for its exam at
    // once.
    const std::optional<QDateTime> start = invigilator->start(*sitting, std::chrono::milliseconds(0));
    QVERIFY(start);
    state = seat->state(*sitting);
    QVERIFY(state && state->phase == records::SittingState::Phase::Running);
    QCOMPARE(state->startsAt, *start);
    const std::optional<records::SittingExam> exam = seat->startExam(*sitting, u"S1"_s);
    QVERIFY2(exam, qPrintable(seat->refusal().detail));
    QCOMPARE(exam->attempt, 1);
    QCOMPARE(exam->candidateNumber, u"A02"_s);
    QCOMPARE(exam->expected, passage().mid(exam->offset, 150));
    // Asked again at once, the same exam.
    QCOMPARE(seat->startExam(*sitting, u"S1"_s)->examId, exam->examId);
    // The same stretch at another seat, the room's one.
    QVERIFY(seat->join(*sitting, u"S2"_s) && seat->signIn(*sitting, u"S2"_s, u"A01"_s));
    const std::optional<records::SittingExam> beside = seat->startExam(*sitting, u"S2"_s);
    QVERIFY(beside && beside->examId != exam->examId);
    QCOMPARE(beside->offset, exam->offset);

    // The same progress is sent twice and then a heartbeat. All three calls succeed, but the kept
    // events show a single "progress:12" and nothing for the heartbeat.
    records::SittingEvent progress{
        .kind = records::SittingEvent::Kind::Progress, .payload = u"12"_s, .seatTime = QDateTime::currentDateTimeUtc()};
    QVERIFY(seat->send(*sitting, u"S1"_s, progress));
    QVERIFY(seat->send(*sitting, u"S1"_s, progress));
    QVERIFY(seat->send(*sitting, u"S1"_s, {.kind = records::SittingEvent::Kind::Heartbeat}));

    exam::Answers answers;
    // The first 30 cells are right and the others blank, which gives 30 hits and, over the two
    // minutes, a speed of 15.
    for (int k = 0; k < 30; ++k)
        answers[k] = exam->expected.at(k);
    records::ExamRecord record = recordOf(*exam, answers, records::ExamRecord::Status::Completed);
    std::optional<records::SittingServer::Submitted> submitted = seat->submit(record);
    // A result turned down arrives as a value with `taken` false and a reason. An empty optional
    // means that the call itself failed, with the cause in refusal().
    QVERIFY(submitted && !submitted->taken);
    QCOMPARE(submitted->refusal, u"early"_s);
    // The record claims 120 seconds, but the exam began a moment ago. Moving the start back on the
    // server lets the same record be taken without waiting. The statement has no WHERE, so the
    // exam at S2 moves too.
    QVERIFY(admin("UPDATE sitting_exams SET started = started - interval '120 seconds'"));
    submitted = seat->submit(record);
    QVERIFY2(submitted && submitted->taken, qPrintable(submitted ? submitted->refusal : seat->refusal().detail));

    const std::optional<QList<records::SittingReportLine>> report = invigilator->report(*sitting);
    QVERIFY(report && report->size() == 2);
    // Lines follow the candidate numbers, not the order of signing in: A01 comes first although
    // A02 sat down earlier.
    QCOMPARE(report->at(0).outcome, Outcome::Sitting);
    QCOMPARE(report->at(1).outcome, Outcome::Completed);
    QCOMPARE(report->at(1).name, u"陳, \"大\"文\\"_s);
    QCOMPARE(report->at(1).hits, 30);
    QCOMPARE(report->at(1).speed, 15);
    QCOMPARE(report->at(1).passed, true);
    // The 12 comes from the last progress sent, not from the 30 answers of the submitted record.
    QCOMPARE(report->at(1).cells, 12);
    QCOMPARE(report->at(1).examId, exam->examId);

    // The seats as the invigilator sees them, and the events kept, in order.
    const std::optional<QList<records::SeatState>> seats = invigilator->seats(*sitting);
    QVERIFY(seats && seats->size() == 2);
    QCOMPARE(seats->at(0).seat, u"S1"_s);
    QCOMPARE(seats->at(0).candidateNumber, u"A02"_s);
    QCOMPARE(seats->at(0).candidate, u"陳, \"大\"文\\"_s);
    QVERIFY(seats->at(0).lastHeard <= seats->at(0).serverNow && seats->at(0).joined <= seats->at(0).lastHeard);
    const std::optional<QList<records::SittingNews>> news = invigilator->news(*sitting, 0);
    QVERIFY(news);
    QStringList kept;
    // Each event becomes seat:kind:first word of the payload, for example "S1:signed-in:A02". The
    // start belongs to no seat, and its payload is not known beforehand, so the expected list
    // borrows it from the event itself. Starting an exam and the accepted result add no entry.
    for (const records::SittingNews& one : *news)
        kept << one.seat + u':' + one.kind + u':' + one.payload.section(u' ', 0, 0);
    QCOMPARE(kept, (QStringList{u"S1:joined:"_s, u"S1:signed-in:A02"_s, u":start:"_s + news->at(2).payload,
                                u"S2:joined:"_s, u"S2:signed-in:A01"_s, u"S1:progress:12"_s, u"S1:refused:early"_s}));
    QCOMPARE(news->at(5).seatTime.toMSecsSinceEpoch(), progress.seatTime.toMSecsSinceEpoch());
    // news() gives the events after the given id: past the progress, only the refusal is left.
    QCOMPARE(invigilator->news(*sitting, news->at(5).id)->size(), 1);
    QVERIFY(!seat->news(*sitting, 0));
    QCOMPARE(seat->refusal().kind, Kind::NotPermitted);

    // What was heard since: the start, the second seat, the progress once,
    // the refusal; a re-sit granted, naming its candidate and only that.
    const std::optional<int> attempts = invigilator->grantResit(*sitting, u"A02"_s, u"停電"_s);
    QCOMPARE(attempts, 2);
    QTRY_COMPARE(heard.size(), 6);
    QStringList kinds;
    for (qsizetype k = 0; k < heard.size(); ++k) {
        const records::SittingNotice notice = noticeAt(heard, k);
        kinds << notice.kind;
        QCOMPARE(notice.candidate, notice.kind == u"resit"_s ? u"A02"_s : QString());
    }
    QCOMPARE(kinds, (QStringList{u"start"_s, u"joined"_s, u"signed-in"_s, u"progress"_s, u"refused"_s, u"resit"_s}));
    QCOMPARE(noticeAt(heard, 5).seat, QString());
    // The notice carries the id of the kept event, so a listener can find the full entry in
    // news().
    QCOMPARE(noticeAt(heard, 5).event, invigilator->news(*sitting, 0)->last().id);
}

// refusal() is read straight after each failing call, before the same object makes another. Three
// kinds appear: the login lacks the right, the server's rules refuse with a KS code, or no
// connection is made.
void TestSittingServer::refusesAsItShould()
{
    const auto invigilator = serverOf("KESTRAND_TEST_INVIGILATOR_URI");
    const auto seat = serverOf("KESTRAND_TEST_LAB_URI");
    QVERIFY(invigilator && seat);
    QVERIFY(!seat->create({.name = u"x"_s, .passage = passage()}, {}));
    QCOMPARE(seat->refusal().kind, Kind::NotPermitted);
    QCOMPARE(seat->refusal().user, u"lab"_s);
    QVERIFY(!invigilator->create({.name = u"x"_s, .passage = passage()}, {{u"A01"_s, u"甲"_s}, {u"A01"_s, u"乙"_s}}));
    QCOMPARE(invigilator->refusal().kind, Kind::Refused);
    QCOMPARE(invigilator->refusal().code, "KS004");
    QVERIFY(!invigilator->create({.name = u"x"_s, .passage = u"太短"_s}, {}));
    QCOMPARE(invigilator->refusal().code, "KS002");
    const std::optional<QUuid> sitting = invigilator->create({.name = u"x"_s, .passage = passage()}, {});
    QVERIFY(sitting);
    QCOMPARE(invigilator->addCandidates(*sitting, {{u"B01"_s, u"甲"_s}, {u"B02"_s, u"乙"_s}}), 2);
    // B03 is new but B01 is already there, and the whole batch is refused: the report still has
    // two lines, so B03 was not added on its own.
    QVERIFY(!invigilator->addCandidates(*sitting, {{u"B03"_s, u"丙"_s}, {u"B01"_s, u"丁"_s}}));
    QCOMPARE(invigilator->refusal().code, "KS004");
    QCOMPARE(invigilator->report(*sitting)->size(), 2);
    // S9 never joined either, yet the code is the one for an unknown candidate, the same that
    // grantResit() gives below.
    QVERIFY(!seat->signIn(*sitting, u"S9"_s, u"A01"_s));
    QCOMPARE(seat->refusal().code, "KS006");
    // A candidate signed in at one seat is refused at another, and may sign in
    // again at the first (a seat started again).
    QVERIFY(seat->join(*sitting, u"S1"_s) && seat->join(*sitting, u"S2"_s));
    QCOMPARE(seat->signIn(*sitting, u"S1"_s, u"B01"_s), u"甲"_s);
    QVERIFY(!seat->signIn(*sitting, u"S2"_s, u"B01"_s));
    QCOMPARE(seat->refusal().code, "KS009");
    QCOMPARE(seat->signIn(*sitting, u"S1"_s, u"B01"_s), u"甲"_s);
    QVERIFY(!seat->startExam(*sitting, u"S9"_s));
    QCOMPARE(seat->refusal().code, "KS008");
    QVERIFY(!invigilator->state(QUuid::createUuid()));
    QCOMPARE(invigilator->refusal().code, "KS001");
    QVERIFY(!invigilator->grantResit(*sitting, u"A01"_s, u"停電"_s));
    QCOMPARE(invigilator->refusal().code, "KS006");
    // A server that is not there.
    const auto nowhere = serverOf("KESTRAND_TEST_NOWHERE_URI");
    // Set before the first call, so that the wait for a connection ends after two seconds. The
    // failure is expected from state(), not from serverOf().
    nowhere->setTimeout(std::chrono::seconds(2));
    QVERIFY(!nowhere->state(*sitting));
    QCOMPARE(nowhere->refusal().kind, Kind::Connection);
}

// Boards scored on the server as the exam scores them (kestrand_score, the
// function the server checks every result with), from the answers field as
// the record writes it.
void TestSittingServer::scoresAsTheExam_data()
{
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("cells");  // the first cells typed; the rest blank

    const QString plain = passage().left(150);
    QString withX = plain;
    // "X", "|" and "\" are put in the prompts so that typing them can be right, which tests them
    // as answers and not just as marks in the written field.
    withX[0] = u'X';
    withX[1] = u'X';
    withX[2] = u'|';
    withX[3] = u'\\';
    QTest::newRow("all blank") << plain << QStringList();
    QTest::newRow("all right") << plain << QStringList(plain.cbegin(), plain.cend());
    // Cell 0 starts with its own character and is right, cell 1 holds the right character only in
    // second place and is wrong, and cell 2 is right: two hits.
    QTest::newRow("phrases: the first character counts")
        << plain << QStringList{plain.mid(0, 2), u"錯"_s + plain.at(1), plain.mid(2, 3)};
    QTest::newRow("a lone space is blank") << plain << QStringList{u" "_s, plain.mid(1, 1)};
    // U+20000 takes two UTF-16 units in a QString but is one character to PostgreSQL, so both
    // sides must agree on what the first character is. The right character after it does not help.
    QTest::newRow("a surrogate pair first") << plain << QStringList{u"\U00020000"_s + plain.at(0)};
    QTest::newRow("typed X right, blank under X wrong, | and \\ typed")
        << withX << QStringList{u"X"_s, QString(), u"|"_s, u"\\"_s, u"\\|"_s};
    QTest::newRow("an X typed under another prompt") << plain << QStringList{u"X"_s, u"XX"_s};
}

void TestSittingServer::scoresAsTheExam()
{
    QFETCH(QString, expected);
    QFETCH(QStringList, cells);

    exam::Answers answers;
    // Only the typed cells are set. The rest of the board has no entry and is scored as blank.
    for (qsizetype k = 0; k < cells.size(); ++k)
        answers[k] = cells[k];
    records::SittingExam exam{
        .examId = QUuid::createUuid(), .expected = expected, .started = QDateTime::currentDateTimeUtc()};
    const records::ExamRecord record = recordOf(exam, answers, records::ExamRecord::Status::Completed);
    const QString field = records::field(records::recordFields(record), records::RecordColumn::Answers);
    PGconn* connection = PQconnectdb(qgetenv("KESTRAND_TEST_PG_ADMIN").constData());
    PQsetClientEncoding(connection, "UTF8");
    const QByteArray answersText = field.toUtf8();
    const QByteArray expectedText = expected.toUtf8();
    // These pointers look into the two byte arrays above, which therefore have names and outlive
    // the query.
    const char* values[] = {answersText.constData(), expectedText.constData()};
    PGresult* result =
        PQexecParams(connection, "SELECT kestrand_score($1, $2)", 2, nullptr, values, nullptr, nullptr, 0);
    // The value belongs to `result`, so it is copied before PQclear. The comparison waits until
    // both are released because a failing QCOMPARE leaves the function at once.
    const QString scored = QString::fromUtf8(PQgetvalue(result, 0, 0));
    PQclear(result);
    PQfinish(connection);
    QCOMPARE(scored, QString::number(record.hits));
}

// Runs with a QCoreApplication: the listener gets its event loop and no display is needed.
QTEST_GUILESS_MAIN(TestSittingServer)
#include "test_sitting_server.moc"
