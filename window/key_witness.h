// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/typed_commits.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <optional>

// Sees every key pressed in the program's windows, those an input method
// takes too, and from them judges each input-method commit
// (exam::TypedCommits). On X11 the server delivers each key press to the
// window before Qt hands it to the input method; a key that then reaches the
// window as a key event was not taken. On Wayland the keys an input method
// takes never show, but with the preedit shown in the window each key of a
// composition changes it (docs/input-methods.md): each change to a new,
// non-empty preedit counts as a key taken. Where no preedit has shown at all
// since clear() (the preedit is off), no commit can be vouched for there:
// each is unverified. On X11 with the preedit off, a commit that only the
// keys carried past an earlier commit would make typed (the rest of
// Chewing's buffer) is unverified too. Elsewhere (the offscreen platform)
// there is no input method to judge.
class KeyWitness final : public QObject, public QAbstractNativeEventFilter {
public:
    enum class Platform { X11, Wayland, Other };

    // Installed on the application while it lives; the platform is Qt's.
    explicit KeyWitness(QObject* parent);
    KeyWitness(QObject* parent, Platform platform);
    ~KeyWitness() override;

    exam::TypedCommits::Verdict commit(int characters);
    // Forgets the keys pressed so far: a new exam.
    void clear();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pressed {
        quint32 keycode;
        exam::TypedCommits::Key key;
    };

    exam::TypedCommits::Key kindOf(quint8 keycode, quint16 state);
    quint32 keysymOf(quint8 keycode);
    void takeOldest();
    void preeditShown(const QString& preedit);
    void preeditShownX11(const QString& preedit);

    Platform platform_;
    std::deque<Pressed> pressed_;  // not yet known to have reached the window
    exam::TypedCommits rule_;
    // X11 with no preedit seen: the same keys, every key left over carried.
    exam::TypedCommits unseenCarry_;
    // The server's keyboard mapping (first keysym of each keycode), read
    // again after it changes.
    QList<quint32> keysyms_;
    int minKeycode_ = 0;
    bool mappingStale_ = true;
    // The preedit shown last, whether any has shown; Wayland: the preedit
    // changes counted since the last commit, and the preedit an event that
    // commits brings along, shown once its commit is judged.
    QString preedit_;
    bool preeditSeen_ = false;
    int changes_ = 0;
    std::optional<QString> afterCommit_;
    // X11: the preedit before a commit, and after a commit (its own preedit
    // or the next shown) whether the composition going on is yet to be seen.
    bool composingAfterCommit_ = false;
};
