// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/accessible_line_edit.h"
#include "window/input_check_dialog.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// The input-method check before the first exam, over the real window: 開始
// waits for 中文 committed by the input method, and for nothing else.
class TestInputCheck : public QObject {
    Q_OBJECT
private slots:
    // The program's accessibility interface, as the program has it.
    void initTestCase() { AccessibleLineEdit::install(); }
    void init();
    void cleanup() { fixture_.reset(); }

    void typed_data();
    void typed();
    void cancelEndsTheProgram();

private:
    InputCheckDialog* dialog() const { return fixture_->window.findChild<InputCheckDialog*>(u"inputCheck"_s); }
    AnswerCell* field() const { return dialog()->findChild<AnswerCell*>(u"field"_s); }
    QLabel* hint() const { return dialog()->findChild<QLabel*>(u"hint"_s); }

    std::unique_ptr<WindowFixture> fixture_;
};

void TestInputCheck::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    QVERIFY(fixture_->show());
    fixture_->window.openInputCheck();
    QVERIFY(dialog());
    QVERIFY(QTest::qWaitForWindowActive(dialog()));
    QVERIFY(field());
    QTRY_VERIFY(dialog()->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), field());
    QVERIFY(!fixture_->parts.startButton()->isEnabled());
}

// Each step, in order: "commit:TEXT" and "preedit:TEXT" are an input method's
// events, "keys:TEXT" keys typed with the input method off, "paste:TEXT" the
// paste key with TEXT on the clipboard, "accessible:TEXT" TEXT set as a
// screen reader's bridge sets a text.
void TestInputCheck::typed_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("text");  // the field's, composition aside
    QTest::addColumn<QString>("says");  // the hint: null when none is shown

    QTest::newRow("中文 committed at once") << QStringList{u"commit:中文"_s} << true << u"中文"_s << QString();
    QTest::newRow("中, then 文") << QStringList{u"commit:中"_s, u"commit:文"_s} << true << u"中文"_s << QString();
    QTest::newRow("中文 still composed") << QStringList{u"preedit:中文"_s} << false << u""_s << QString();
    QTest::newRow("中 committed, 文 still composed")
        << QStringList{u"preedit:中"_s, u"commit:中"_s, u"preedit:文"_s} << false << u"中"_s << QString();
    QTest::newRow("a composition cancelled")
        << QStringList{u"preedit:中文"_s, u"preedit:"_s} << false << u""_s << QString();
    QTest::newRow("Latin letters: the input method is off")
        << QStringList{u"keys:zhongwen"_s} << false << u"zhongwen"_s << u"Ctrl+空白鍵"_s;
    QTest::newRow("Latin letters, then the input method on")
        << QStringList{u"keys:zw"_s, u"commit:中文"_s} << true << u"zw中文"_s << u"Ctrl+空白鍵"_s;
    QTest::newRow("中文 pasted") << QStringList{u"paste:中文"_s} << false << u""_s << u"不能貼上"_s;
    QTest::newRow("中文 written through the accessibility interface")
        << QStringList{u"accessible:中文"_s} << false << u""_s << u"不能經輔助功能寫入"_s;
}

void TestInputCheck::typed()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, passes);
    QFETCH(QString, text);
    QFETCH(QString, says);

    QSignalSpy passed(dialog(), &InputCheckDialog::passed);
    for (const QString& step : std::as_const(steps)) {
        const QString kind = step.section(u':', 0, 0);
        const QString what = step.section(u':', 1);
        if (kind == "commit"_L1) {
            QInputMethodEvent event;
            event.setCommitString(what);
            QApplication::sendEvent(field(), &event);
        } else if (kind == "preedit"_L1) {
            QInputMethodEvent event(what, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, what.size(), 1)});
            QApplication::sendEvent(field(), &event);
        } else if (kind == "keys"_L1) {
            QTest::keyClicks(field(), what);
        } else if (kind == "paste"_L1) {
            QGuiApplication::clipboard()->setText(what);
            QTest::keySequence(field(), QKeySequence::Paste);
        } else if (kind == "accessible"_L1) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field());
            accessible->editableTextInterface()->replaceText(0, accessible->textInterface()->characterCount(), what);
        } else {
            QFAIL(qPrintable(u"unknown step "_s + step));
        }
    }

    QCOMPARE(field()->text(), text);
    QCOMPARE(fixture_->parts.startButton()->isEnabled(), passes);
    QCOMPARE(passed.count(), passes ? 1 : 0);
    if (says.isNull()) {
        QVERIFY(hint()->isHidden());
    } else {
        QVERIFY(!hint()->isHidden());
        QVERIFY2(hint()->text().contains(says), qPrintable(hint()->text()));
        QCOMPARE(field()->accessibleDescription(), hint()->text());
        auto* announcer = dialog()->findChild<Announcer*>(u"announcer"_s);
        QTRY_COMPARE(announcer->accessibleName(), hint()->text());
    }
    if (passes) {
        // The dialog closes, the window says that Enter starts the exam, and it does.
        QTRY_VERIFY(!dialog()->isVisible());
        QTRY_VERIFY(fixture_->parts.announcer()->isVisible());
        QVERIFY(fixture_->parts.announcer()->accessibleName().contains(u"Enter"_s));
        // The offscreen platform has no window manager to hand the window
        // the focus back.
        fixture_->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fixture_->window));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(fixture_->exam.state(), exam::Exam::State::Revealing);
    } else {
        QTest::qWait(50);
        QVERIFY(dialog()->isVisible());
        QCOMPARE(fixture_->exam.state(), exam::Exam::State::Idle);
    }
    QCOMPARE(fixture_->ended.count(), 0);
}

// Escape, before 中文 came, ends the program with status 0, the exam stopped
// without having started.
void TestInputCheck::cancelEndsTheProgram()
{
    QSignalSpy states(&fixture_->exam, &exam::Exam::stateChanged);
    QTest::keyClick(field(), Qt::Key_Escape);
    QCOMPARE(fixture_->ended.count(), 1);
    QCOMPARE(fixture_->ended.first().first().toInt(), 0);
    QCOMPARE(states.count(), 1);
    QCOMPARE(fixture_->exam.state(), exam::Exam::State::Stopped);
    QVERIFY(!fixture_->parts.startButton()->isEnabled());
}

QTEST_MAIN(TestInputCheck)
#include "test_input_check.moc"
