// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The verdict and the status as shown are ResultWords' wherever they are
// shown (the window, the summary's table and filter, the slip), and the
// records keep their own: under a translation of ResultWords alone, every
// place shows the translation and every record still holds 合格, 不合格,
// 完成, 中止 or 中斷.

#include "class_fixture.h"
#include "slip_reading.h"
#include "window_fixture.h"

#include "printed/result_slip.h"
#include "records/exam_record.h"
#include "records/record_column.h"
#include "summary/summary_filter.h"
#include "summary/summary_model.h"
#include "words/result_words.h"

#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <chrono>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Status = records::ExamRecord::Status;
using Outcome = SummaryFilter::Outcome;

namespace {

// ResultWords' words in other words, and no other context's.
class ResultWordsTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "ResultWords") != 0)
            return QString();
        static const QHash<QString, QString> words{
            {u"合格"_s, u"通過"_s}, {u"不合格"_s, u"未通過"_s}, {u"完成"_s, u"考完"_s},
            {u"中止"_s, u"停考"_s}, {u"中斷"_s, u"斷線"_s},
        };
        return words.value(QString::fromUtf8(source));
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

class TestResultWords : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(QCoreApplication::installTranslator(&translator_));
    }

    void shownAsResultWordsSaysKeptAsItWas_data()
    {
        QTest::addColumn<records::ExamRecord>("record");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("verdictShown");  // in the table's verdict column
        QTest::addColumn<QString>("statusShown");   // in its status column
        QTest::addColumn<QString>("slipShown");     // on the slip, and the filter's name of the outcome
        QTest::addColumn<QString>("verdictKept");
        QTest::addColumn<QString>("statusKept");
        const QDateTime started = QDateTime::fromString(u"2026-12-01T09:00:00+08:00"_s, Qt::ISODate);
        QTest::newRow("passed") << scoredRecord(u"甲"_s, u"A01"_s, 30, Status::Completed, started) << Outcome::Passed
                                << u"通過"_s << u"考完"_s << u"通過"_s << u"合格"_s << u"完成"_s;
        QTest::newRow("failed") << scoredRecord(u"乙"_s, u"A02"_s, 9, Status::Completed, started) << Outcome::Failed
                                << u"未通過"_s << u"考完"_s << u"未通過"_s << u"不合格"_s << u"完成"_s;
        QTest::newRow("abandoned") << scoredRecord(u"丙"_s, u"A03"_s, 30, Status::Abandoned, started)
                                   << Outcome::Abandoned << QString() << u"停考"_s << u"停考"_s << QString()
                                   << u"中止"_s;
        QTest::newRow("interrupted") << scoredRecord(u"丁"_s, u"A04"_s, 9, Status::Interrupted, started)
                                     << Outcome::Interrupted << QString() << u"斷線"_s << u"斷線"_s << QString()
                                     << u"中斷"_s;
    }
    void shownAsResultWordsSaysKeptAsItWas()
    {
        QFETCH(records::ExamRecord, record);
        QFETCH(Outcome, outcome);
        QFETCH(QString, verdictShown);
        QFETCH(QString, statusShown);
        QFETCH(QString, slipShown);
        QFETCH(QString, verdictKept);
        QFETCH(QString, statusKept);
        using Column = SummaryModel::Column;

        const SummaryModel model({record});
        QCOMPARE(model.index(0, int(Column::Verdict)).data().toString(), verdictShown);
        QCOMPARE(model.index(0, int(Column::Status)).data().toString(), statusShown);
        QCOMPARE(SummaryFilter::outcomeName(outcome), slipShown);

        const QTemporaryDir dir;
        const QString pdf = dir.filePath(u"slip.pdf"_s);
        QString error;
        QVERIFY2(ResultSlip::writePdf({record}, QString(), pdf, error), qPrintable(error));
        const QString slip = pdfText(pdf);
        QVERIFY2(slip.contains(slipShown), qPrintable(slip));
        const QString kept = verdictKept.isEmpty() ? statusKept : verdictKept;
        QVERIFY2(!slip.contains(kept), qPrintable(slip));

        const QStringList fields = records::recordFields(record);
        QCOMPARE(field(fields, records::RecordColumn::Verdict), verdictKept);
        QCOMPARE(field(fields, records::RecordColumn::Status), statusKept);
        const std::optional<records::ExamRecord> read = records::recordFromFields(fields);
        QVERIFY(read);
        QCOMPARE(read->status, record.status);
        // Only a completed exam keeps whether it passed.
        QCOMPARE(read->passed, record.status == Status::Completed && record.passed);
    }

    // An exam with nothing typed, to its time-out: the window shows
    // ResultWords' verdict, and its record keeps 不合格.
    void windowShowsResultWordsVerdict()
    {
        WindowFixture fixture;
        QSignalSpy finished(&fixture.exam, &exam::Exam::finished);
        QVERIFY(fixture.show());
        fixture.exam.setTickInterval(1h);
        QVERIFY(fixture.startAndReveal());
        fixture.exam.setTickInterval(10ms);
        QVERIFY(finished.wait(60000));
        QCOMPARE(fixture.parts.verdictBox()->text(), u"未通過"_s);
        const std::optional<records::ExamRecord> record = fixture.window.record();
        QVERIFY(record);
        const QStringList fields = records::recordFields(*record);
        QCOMPARE(field(fields, records::RecordColumn::Verdict), u"不合格"_s);
        QCOMPARE(field(fields, records::RecordColumn::Status), u"完成"_s);
    }

private:
    ResultWordsTranslator translator_;
};

QTEST_MAIN(TestResultWords)
#include "test_result_words.moc"
