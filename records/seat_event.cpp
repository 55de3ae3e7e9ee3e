// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/seat_event.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace records {

namespace {

using Kind = SeatEvent::Kind;
using Note = exam::IntegrityNote;

// Not translated: data the server keeps and the console reads.
const std::pair<Kind, const char*> kindNames[] = {
    {Kind::Started, "started"},   {Kind::Progress, "progress"},   {Kind::Alert, "alert"},
    {Kind::Finished, "finished"}, {Kind::Abandoned, "abandoned"}, {Kind::Heartbeat, "heartbeat"},
};
// Makes seat events and turns them into the server's words, into a payload and into spool lines
// and back. The two tables of names serve both directions: nameOf() looks up the word to write and
// keyOf() the value to read, so a word changed here makes lines already spooled with the old one
// unreadable. eventLine() and eventFromLine() must agree on the JSON keys and on which fields may
// be absent.
const std::pair<Note, const char*> alertNames[] = {
    {Note::RefusedPaste, "paste refused"},
    {Note::RefusedCommit, "commit refused"},
    {Note::RefusedUntypedCommit, "untyped commit refused"},
    {Note::RefusedAccessibleWrite, "accessible write refused"},
    {Note::UnverifiedCommit, "unverified commit"},
    {Note::TooFast, "too fast"},
    {Note::PlainKeys, "plain keys"},
    {Note::WindowLeft, "window left"},
    {Note::Stall, "stall"},
    {Note::Suspended, "suspended"},
    {Note::ClockJump, "clock jump"},
};

// Searches the table in order; a key with no row gives a null string.
template <typename Key, std::size_t N>
QString nameOf(const std::pair<Key, const char*> (&names)[N], Key key)
{
    const auto* found =
        std::find_if(std::begin(names), std::end(names), [key](const auto& row) { return row.first == key; });
    return found == std::end(names) ? QString() : QString::fromLatin1(found->second);
}

// The inverse of nameOf(), matching the whole word and its case. A missing JSON value arrives as
// an empty string, which matches no row and so gives nothing.
template <typename Key, std::size_t N>
std::optional<Key> keyOf(const std::pair<Key, const char*> (&names)[N], const QString& name)
{
    const auto* found = std::find_if(std::begin(names), std::end(names),
                                     [&name](const auto& row) { return name == QLatin1String(row.second); });
    return found == std::end(names) ? std::nullopt : std::optional(found->first);
}

}  // namespace

// Each call draws a new id, so an event sent again has to be the same object or its spooled line,
// not one made anew.
SeatEvent seatEvent(SeatEvent::Kind kind, const QUuid& examId)
{
    SeatEvent event;
    event.id = QUuid::createUuid();
    event.kind = kind;
    event.at = QDateTime::currentDateTimeUtc();
    event.examId = examId;
    return event;
}

QString kindName(SeatEvent::Kind kind) { return nameOf(kindNames, kind); }

QString alertName(exam::IntegrityNote note) { return nameOf(alertNames, note); }

// For a finished exam of 120 cells at speed 24 that passed, this gives "120 24 passed". An alert
// carries its count only above 1: "paste refused 3", but plain "paste refused" for one. Started
// and Heartbeat have an empty payload.
QString eventPayload(const SeatEvent& event)
{
    switch (event.kind) {
    case Kind::Progress:
    case Kind::Abandoned:
        return QString::number(event.cells);
    case Kind::Finished:
        return u"%1 %2 %3"_s.arg(event.cells).arg(event.speed).arg(event.passed ? u"passed"_s : u"failed"_s);
    case Kind::Alert:
        return event.count > 1 ? u"%1 %2"_s.arg(alertName(event.alert)).arg(event.count) : alertName(event.alert);
    case Kind::Started:
    case Kind::Heartbeat:
        break;
    }
    return QString();
}

// Writes only the fields its kind uses, and leaves out a null exam id. The compact form holds no
// line break, so one event stays on one line.
QByteArray eventLine(const SeatEvent& event)
{
    QJsonObject object{
        {u"id"_s, event.id.toString(QUuid::WithoutBraces)},
        {u"kind"_s, kindName(event.kind)},
        {u"at"_s, event.at.toUTC().toString(Qt::ISODateWithMs)},
    };
    if (!event.examId.isNull())
        object.insert(u"exam"_s, event.examId.toString(QUuid::WithoutBraces));
    if (event.kind == Kind::Progress || event.kind == Kind::Finished || event.kind == Kind::Abandoned)
        object.insert(u"cells"_s, event.cells);
    if (event.kind == Kind::Alert) {
        object.insert(u"alert"_s, alertName(event.alert));
        object.insert(u"count"_s, event.count);
    }
    if (event.kind == Kind::Finished) {
        object.insert(u"speed"_s, event.speed);
        object.insert(u"passed"_s, event.passed);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Without a readable id, a known kind and a valid time, the line is no event. The other fields are
// lenient: an absent exam id reads as null, a number as 0 and a verdict as false, the defaults of
// SeatEvent, which is how fields left out by eventLine() come back.
std::optional<SeatEvent> eventFromLine(QByteArrayView line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    SeatEvent event;
    event.id = QUuid::fromString(object.value(u"id"_s).toString());
    const std::optional<Kind> kind = keyOf(kindNames, object.value(u"kind"_s).toString());
    event.at = QDateTime::fromString(object.value(u"at"_s).toString(), Qt::ISODateWithMs);
    if (event.id.isNull() || !kind || !event.at.isValid())
        return std::nullopt;
    event.kind = *kind;
    event.examId = QUuid::fromString(object.value(u"exam"_s).toString());
    event.cells = object.value(u"cells"_s).toInt();
    // An alert with an unknown name is refused whole, since keeping the default would report a
    // refused paste.
    if (event.kind == Kind::Alert) {
        const std::optional<Note> alert = keyOf(alertNames, object.value(u"alert"_s).toString());
        if (!alert)
            return std::nullopt;
        event.alert = *alert;
        event.count = object.value(u"count"_s).toInt();
    }
    event.speed = object.value(u"speed"_s).toInt();
    event.passed = object.value(u"passed"_s).toBool();
    return event;
}

}  // namespace records
