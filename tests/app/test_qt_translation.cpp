// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/qt_translation.h"
#include "records/record_problem.h"
#include "window/record_failure_box.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

using namespace Qt::StringLiterals;

// Qt's own buttons and dialogs say what the program's words do, in
// Traditional Chinese, whatever the locale: the box over a window whose
// server is down offers 確定, not OK.
class TestQtTranslation : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY2(installQtTranslation(translator_), qPrintable(qtTranslationFile())); }
    void cleanup()
    {
        QCoreApplication::removeTranslator(&translator_);
        QLocale::setDefault(QLocale::c());
    }

    void buttonsAreChinese_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("the C locale, the program's default") << QLocale::c();
        QTest::newRow("en_US") << QLocale(u"en_US"_s);
        QTest::newRow("zh_TW") << QLocale(u"zh_TW"_s);
        QTest::newRow("zh_HK") << QLocale(u"zh_HK"_s);
        QTest::newRow("zh_CN, whose words would be simplified") << QLocale(u"zh_CN"_s);
    }
    void buttonsAreChinese()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        // The program's own box, as a record the server did not take shows it.
        records::RecordProblem problem{.kind = records::RecordProblem::Kind::ReplacedSinceCheck, .path = u"r.csv"_s};
        QWidget window;
        QPointer<QMessageBox> box = openResultsFileChangedBox(&window, problem);
        QVERIFY(box);
        QCOMPARE(box->button(QMessageBox::Ok)->text(), u"確定"_s);
        box->close();

        QMessageBox asking(QMessageBox::Warning, u"Kestrand"_s, u"？"_s, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(asking.button(QMessageBox::Ok)->text(), u"確定"_s);
        QCOMPARE(asking.button(QMessageBox::Cancel)->text(), u"取消"_s);

        QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Save);
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), u"儲存"_s);

        // Qt's own file dialog, as the summary's exports open it.
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* dialogButtons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(dialogButtons);
        QCOMPARE(dialogButtons->button(QDialogButtonBox::Cancel)->text(), u"取消"_s);
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        QVERIFY2(labels.contains(u"檔名(&N)："_s), qPrintable(labels.join(u'|')));
    }

private:
    QTranslator translator_;
};

QTEST_MAIN(TestQtTranslation)
#include "test_qt_translation.moc"
