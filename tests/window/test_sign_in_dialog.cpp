// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/announcer.h"
#include "window/sign_in_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// The sign-in before the first exam, from the keyboard: what it accepts, what
// it refuses and says, and what a screen reader is told.
class TestSignInDialog : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { dialog_.reset(); }

    void refuses_data();
    void refuses();
    void accepts_data();
    void accepts();
    void escapeCancels();
    void keyboardAndScreenReader();
    void checksTheNumberOnTheRoster();

private:
    // The dialog, shown and active, its name field holding `given`.
    [[nodiscard]] bool open(const QString& given = QString())
    {
        dialog_ = std::make_unique<SignInDialog>(given, u"A-12"_s);
        dialog_->show();
        return QTest::qWaitForWindowActive(dialog_.get());
    }

    template <typename T>
    T* part(const QString& name) const
    {
        T* found = dialog_->findChild<T*>(name);
        if (!found)
            qFatal("the sign-in has no %s named \"%s\"", T::staticMetaObject.className(), qPrintable(name));
        return found;
    }

    QLineEdit* name() const { return part<QLineEdit>(u"name"_s); }

    std::unique_ptr<SignInDialog> dialog_;
};

// The names the command line refuses, each said in the dialog in words that
// name what is wrong.
void TestSignInDialog::refuses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("says");

    QTest::newRow("nothing") << u""_s << u"不能是空的"_s;
    QTest::newRow("spaces, an ideographic one among them") << u" \u3000 "_s << u"不能是空的"_s;
    QTest::newRow("a line end") << u"王\n小明"_s << u"換行"_s;
    QTest::newRow("a tab") << u"王\t小明"_s << u"控制字元"_s;
    QTest::newRow("a line separator") << u"王\u2028小明"_s << u"換行"_s;
    QTest::newRow("a right-to-left override") << u"王\u202E明小"_s << u"改變文字方向"_s;
    QTest::newRow("a first-strong isolate") << u"王\u2068小明"_s << u"改變文字方向"_s;
    QTest::newRow("a right-to-left mark") << u"王\u200F小明"_s << u"改變文字方向"_s;
    QTest::newRow("zero-width spaces") << u"\u200B\u200B"_s << u"看不見的格式字元"_s;
    QTest::newRow("a byte-order mark") << u"\uFEFF"_s << u"看不見的格式字元"_s;
    QTest::newRow("a zero-width joiner inside") << u"王\u200D小明"_s << u"看不見的格式字元"_s;
    QTest::newRow("combining marks alone") << u"\u0301\u0302"_s << u"組合用的附加符號"_s;
}

// Enter with a refused name keeps the dialog open, the name as typed and
// selected to be typed over, and says why beside the field, in the field's
// description and through the announcer; a good name then goes through.
void TestSignInDialog::refuses()
{
    QFETCH(QString, typed);
    QFETCH(QString, says);

    QVERIFY(open());
    QSignalSpy accepted(dialog_.get(), &QDialog::accepted);
    QSignalSpy rejected(dialog_.get(), &QDialog::rejected);
    name()->setText(typed);
    QTest::keyClick(name(), Qt::Key_Return);

    QCOMPARE(accepted.count(), 0);
    QCOMPARE(rejected.count(), 0);
    QVERIFY(dialog_->isVisible());
    QCOMPARE(dialog_->candidate(), QString());
    QCOMPARE(name()->text(), typed);
    QCOMPARE(QApplication::focusWidget(), name());
    QCOMPARE(name()->selectedText(), typed);
    auto* refusal = part<QLabel>(u"refusal"_s);
    QVERIFY(refusal->isVisible());
    QVERIFY2(refusal->text().contains(says), qPrintable(refusal->text()));
    QVERIFY(name()->accessibleDescription().contains(refusal->text()));
    QVERIFY(name()->accessibleDescription().contains(u"A-12"_s));
    auto* announcer = part<Announcer>(u"announcer"_s);
    QTRY_VERIFY(announcer->isVisible());
    QCOMPARE(announcer->accessibleName(), refusal->text());

    name()->setText(u"王小明"_s);
    QTest::keyClick(name(), Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog_->candidate(), u"王小明"_s);
}

void TestSignInDialog::accepts_data()
{
    QTest::addColumn<QString>("given");  // --candidate or the configuration's, filled in
    QTest::addColumn<QString>("typed");  // null: the given name is kept
    QTest::addColumn<QString>("candidate");

    QTest::newRow("typed, trimmed") << u""_s << u"  王 小明 "_s << u"王 小明"_s;
    QTest::newRow("a number") << u""_s << u"07"_s << u"07"_s;
    QTest::newRow("a given name confirmed") << u"王小明"_s << QString() << u"王小明"_s;
    QTest::newRow("a given name corrected") << u"王小明"_s << u"李小華"_s << u"李小華"_s;
    // A mark on a character is part of the name, as on the command line.
    QTest::newRow("a combining accent") << u""_s << u"Zoe\u0301"_s << u"Zoe\u0301"_s;
}

void TestSignInDialog::accepts()
{
    QFETCH(QString, given);
    QFETCH(QString, typed);
    QFETCH(QString, candidate);

    QVERIFY(open(given));
    QCOMPARE(name()->text(), given);
    QCOMPARE(part<QLineEdit>(u"seat"_s)->text(), u"A-12"_s);
    QSignalSpy accepted(dialog_.get(), &QDialog::accepted);
    if (!typed.isNull()) {
        // The given name is selected: typing replaces it.
        QCOMPARE(name()->selectedText(), given);
        name()->insert(typed);
    }
    QTest::keyClick(name(), Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    QCOMPARE(dialog_->candidate(), candidate);
    QVERIFY(part<QLabel>(u"refusal"_s)->isHidden());
}

// Escape cancels, a name typed or not: the program ends on it.
void TestSignInDialog::escapeCancels()
{
    QVERIFY(open(u"王小明"_s));
    QSignalSpy rejected(dialog_.get(), &QDialog::rejected);
    QTest::keyClick(name(), Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(dialog_->candidate(), QString());
}

// The focus starts in the name; Tab reaches the seat and then the buttons.
// Each field is named for a screen reader, and the name's description says
// the seat.
void TestSignInDialog::keyboardAndScreenReader()
{
    QVERIFY(open());
    QCOMPARE(QApplication::focusWidget(), name());
    QCOMPARE(name()->accessibleName(), u"姓名或編號"_s);
    QCOMPARE(name()->accessibleDescription(), u"座位：A-12"_s);
    auto* seat = part<QLineEdit>(u"seat"_s);
    QCOMPARE(seat->accessibleName(), u"座位"_s);
    QVERIFY(seat->isReadOnly());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), seat);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    QVERIFY(button);
    QVERIFY(dialog_->findChild<QDialogButtonBox*>()->buttons().contains(button));
    QVERIFY(!button->text().isEmpty());
}

// In a sitting the 准考證號 is asked for and looked up: a number refused
// is said in the check's words and the dialog stays, the field's name and
// description saying so too; the number taken is the candidate.
void TestSignInDialog::checksTheNumberOnTheRoster()
{
    QVERIFY(open());
    QStringList looked;
    dialog_->setNumberCheck([&looked](const QString& number) -> std::optional<QString> {
        looked << number;
        if (number == u"1130002"_s)
            return std::nullopt;
        return u"准考證號 %1 不在名單上"_s.arg(number);
    });
    QCOMPARE(name()->accessibleName(), u"准考證號"_s);
    QSignalSpy accepted(dialog_.get(), &QDialog::accepted);
    name()->setText(u" 1130009 "_s);
    QTest::keyClick(name(), Qt::Key_Return);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(dialog_->isVisible());
    auto* refusal = part<QLabel>(u"refusal"_s);
    QVERIFY(refusal->isVisible());
    QCOMPARE(refusal->text(), u"准考證號 1130009 不在名單上"_s);
    QVERIFY(name()->accessibleDescription().contains(refusal->text()));
    QCOMPARE(QApplication::focusWidget(), name());
    // A name the command line refuses is never looked up.
    name()->setText(u"\u200B"_s);
    QTest::keyClick(name(), Qt::Key_Return);
    QCOMPARE(looked, QStringList{u"1130009"_s});

    name()->setText(u"1130002"_s);
    QTest::keyClick(name(), Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog_->candidate(), u"1130002"_s);
    QCOMPARE(looked, (QStringList{u"1130009"_s, u"1130002"_s}));
}

QTEST_MAIN(TestSignInDialog)
#include "test_sign_in_dialog.moc"
