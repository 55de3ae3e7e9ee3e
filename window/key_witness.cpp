// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/key_witness.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

using exam::TypedCommits;

namespace {

// Pressed keys kept waiting to learn whether they reached the window; older
// ones count as taken.
constexpr std::size_t keptKeys = 64;

constexpr quint16 chordMask = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;  // Ctrl, Alt, Super

KeyWitness::Platform qtPlatform()
{
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("xcb")                ? KeyWitness::Platform::X11
           : name.startsWith(QLatin1String("wayland")) ? KeyWitness::Platform::Wayland
                                                       : KeyWitness::Platform::Other;
}

}  // namespace

KeyWitness::KeyWitness(QObject* parent) : KeyWitness(parent, qtPlatform()) {}

KeyWitness::KeyWitness(QObject* parent, Platform platform) : QObject(parent), platform_(platform)
{
    if (platform_ == Platform::X11)
        qApp->installNativeEventFilter(this);
    if (platform_ != Platform::Other)
        qApp->installEventFilter(this);
}

KeyWitness::~KeyWitness()
{
    if (platform_ == Platform::X11)
        qApp->removeNativeEventFilter(this);
}

void KeyWitness::clear()
{
    pressed_.clear();
    rule_.clear();
    unseenCarry_.clear();
    preedit_.clear();
    preeditSeen_ = false;
    changes_ = 0;
    afterCommit_.reset();
    composingAfterCommit_ = false;
}

void KeyWitness::preeditShown(const QString& preedit)
{
    // A preedit emptied (a commit coming, or the composition cancelled)
    // counts for nothing: IBus empties it before each commit.
    if (preedit != preedit_ && !preedit.isEmpty()) {
        preeditSeen_ = true;
        rule_.keyTaken(TypedCommits::Key::Composing);
        ++changes_;
    }
    preedit_ = preedit;
}

void KeyWitness::takeOldest()
{
    rule_.keyTaken(pressed_.front().key);
    unseenCarry_.keyTaken(pressed_.front().key);
    pressed_.pop_front();
}

TypedCommits::Verdict KeyWitness::commit(int characters)
{
    switch (platform_) {
    case Platform::X11: {
        while (!pressed_.empty())
            takeOldest();
        // The front of a composition committed (Chewing's buffer once full):
        // the keys that built the rest carry while it stays shown.
        auto verdict = rule_.commit(characters, int(preedit_.toUcs4().size()));
        // With the preedit off that cannot be seen: a commit that only the
        // keys carried since an earlier commit would vouch for is let in,
        // unverified, rather than typed text lost.
        const auto unseen = unseenCarry_.commit(characters, std::numeric_limits<int>::max());
        if (verdict == TypedCommits::Verdict::Untyped && !preeditSeen_ && unseen != TypedCommits::Verdict::Untyped)
            verdict = TypedCommits::Verdict::Unverified;
        preedit_.clear();
        composingAfterCommit_ = true;
        if (afterCommit_ && !afterCommit_->isEmpty())
            preeditShownX11(*afterCommit_);
        afterCommit_.reset();
        return verdict;
    }
    case Platform::Wayland: {
        auto verdict = TypedCommits::Verdict::Unverified;
        int carried = 0;
        if (preeditSeen_) {
            verdict = rule_.commit(characters);
            // A commit of the front of a long composition (Chewing's buffer
            // once full) leaves the rest shown: the changes that composed it
            // count towards the commit that takes it.
            if (verdict != TypedCommits::Verdict::Untyped)
                carried = std::max(std::min(int(preedit_.toUcs4().size()), changes_) - characters, 0);
            for (int i = 0; i < carried; ++i)
                rule_.keyTaken(TypedCommits::Key::Composing);
        }
        changes_ = carried;
        if (afterCommit_)
            preeditShown(*std::exchange(afterCommit_, std::nullopt));
        return verdict;
    }
    case Platform::Other:
        break;
    }
    return TypedCommits::Verdict::Typed;
}

void KeyWitness::preeditShownX11(const QString& preedit)
{
    // The first preedit after a commit (its own, or else the next shown)
    // tells whether the composition goes on; emptied, it ended.
    preedit_ = preedit;
    preeditSeen_ = preeditSeen_ || !preedit.isEmpty();
    if (std::exchange(composingAfterCommit_, false))
        rule_.carryAtMost(int(preedit.toUcs4().size()));
}

bool KeyWitness::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::InputMethod) {
        const auto* input = static_cast<const QInputMethodEvent*>(event);
        // On Wayland a commit that was never judged (not in an answer cell)
        // leaves its preedit to show now.
        if (platform_ == Platform::Wayland && afterCommit_)
            preeditShown(*std::exchange(afterCommit_, std::nullopt));
        if (!input->commitString().isEmpty())
            afterCommit_ = input->preeditString();
        else if (platform_ == Platform::X11)
            preeditShownX11(input->preeditString());
        else
            preeditShown(input->preeditString());
        return QObject::eventFilter(watched, event);
    }
    // Qt sends a key first to the window, then to its focus widget: the
    // window's copy alone is counted. (On Wayland no key the input method
    // takes is ever seen.)
    if (platform_ == Platform::X11 && event->type() == QEvent::KeyPress && event->spontaneous()
        && qobject_cast<QWindow*>(watched)) {
        const auto keycode = static_cast<const QKeyEvent*>(event)->nativeScanCode();
        for (auto it = pressed_.rbegin(); it != pressed_.rend(); ++it) {
            if (it->keycode == keycode) {
                pressed_.erase(std::next(it).base());
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

bool KeyWitness::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        mappingStale_ = true;
    } else if (type == XCB_KEY_PRESS) {
        const auto* press = static_cast<const xcb_key_press_event_t*>(message);
        pressed_.push_back({press->detail, kindOf(press->detail, press->state)});
        if (pressed_.size() > keptKeys)
            takeOldest();
    }
    return false;
}

TypedCommits::Key KeyWitness::kindOf(quint8 keycode, quint16 state)
{
    const quint32 keysym = keysymOf(keycode);
    const bool modifier = (keysym >= 0xffe1 && keysym <= 0xffee)     // Shift_L .. Hyper_R
                          || (keysym >= 0xfe01 && keysym <= 0xfe13)  // ISO_Lock .. ISO_Level5_Lock
                          || keysym == 0xff7e || keysym == 0xff7f;   // Mode_switch, Num_Lock
    if (modifier)
        return TypedCommits::Key::Ignored;
    if (state & chordMask)
        return keysym == 0x20 ? TypedCommits::Key::Ignored : TypedCommits::Key::Opening;
    switch (keysym) {
    case 0xff08:  // BackSpace
    case 0xffff:  // Delete
        return TypedCommits::Key::Erasing;
    case 0xff1b:  // Escape
        return TypedCommits::Key::Cancelling;
    default:
        return TypedCommits::Key::Composing;
    }
}

quint32 KeyWitness::keysymOf(quint8 keycode)
{
    if (mappingStale_) {
        mappingStale_ = false;
        keysyms_.clear();
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (connection) {
            const xcb_setup_t* setup = xcb_get_setup(connection);
            minKeycode_ = setup->min_keycode;
            const int count = setup->max_keycode - setup->min_keycode + 1;
            xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
                connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
            if (reply) {
                const xcb_keysym_t* all = xcb_get_keyboard_mapping_keysyms(reply);
                const int per = reply->keysyms_per_keycode;
                for (int i = 0; per > 0 && i < count; ++i)
                    keysyms_.append(all[i * per]);
                std::free(reply);
            }
        }
    }
    const int index = keycode - minKeycode_;
    return index >= 0 && index < keysyms_.size() ? keysyms_[index] : 0;
}
