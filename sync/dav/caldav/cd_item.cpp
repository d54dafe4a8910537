/*
 * Turns iCalendar text into an editable item and back, and stores or deletes that item over
 * WebDAV. Lines holds the unfolded text that is written out again, while fields such as Summary
 * and Reminders are read from it, so a change has to reach both; the setters see to that.
 * SetICalText splits the text, sets the component's own X- lines aside in OtherProperties and
 * fills the fields. ComposeICalText puts those lines back, adds time zone blocks and folds the
 * result, which PutOn sends with the known entity tag. ComponentIndex marks the BEGIN line of the
 * event or to-do, where property searches start, so it must follow any change to the lines above
 * it.
 */
#include "sync/dav/caldav/cd_item.h"

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_lines.h"

#include "app/core/datetime_zone.h"
#include "app/utils/internet_http.h"
#include "app/vcard/vcard.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "sync/dav/request/dav_client.h"
#include "sync/dav/request/dav_urls.h"
#include "sync/dav/request/id_webdav.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <algorithm>
#include <stdexcept>

namespace {

// The value is compared in exact capitals, so BEGIN:VEVENT matches while BEGIN:VALARM and
// BEGIN:VTIMEZONE do not.
bool cdiIsComponentLine(const QString &line, const QString &name)
{
    if (iCalLineName(line) != name)
        return false;
    const QString value = ICalLineValue(line);
    return value == QLatin1StringView("VEVENT") || value == QLatin1StringView("VTODO");
}

// A kept X- line as written: its value is text, whose commas and semicolons are escaped. A server
// that reads them as value separators keeps only the first value ("a,b" came back as "a").
QString cdiOtherLine(const QString &Line)
{
    QChar quote;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const QChar c = Line[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"') {
            quote = c;
        } else if (c == u':') {
            // Commas and semicolons before the colon separate parameters and stay bare. A quoted
            // colon does not count: X-A;P="a:b":c,d is split before the c, and its value goes out
            // as c\,d.
            return VCardEscape(Line.left(i + 1)) + ICalTextEscape(Line.mid(i + 1));
        }
    }
    // Without a colon there is no value to find, so just backslashes and line breaks are escaped.
    return VCardEscape(Line);
}

// Gives 0 to 2147483646, as the bound is exclusive. Joined to a time stamp, it tells apart names
// made within the same second.
QString cdiRandomNumber()
{
    return QString::number(QRandomGenerator::global()->bounded(2147483647));
}

} // namespace

// Reads value as the clock in zone: 12:00 in a zone two hours ahead of UTC gives 10:00. The zone
// has to be valid, because a QDateTime built on an invalid one is invalid too; GetStartLocal tests
// it first.
TDateTime ZoneTimeToUTC(TDateTime value, const QTimeZone &zone)
{
    const QDateTime zoned(qrvl::DateOf(value), qrvl::TimeOf(value), zone);
    return qrvl::QDateTimeToDateTime(zoned.toUTC());
}

TDateTime UTCToZoneTime(TDateTime value, const QTimeZone &zone)
{
    const QDateTime utc(qrvl::DateOf(value), qrvl::TimeOf(value), Qt::UTC);
    return qrvl::QDateTimeToDateTime(utc.toTimeZone(zone));
}

bool IsUTCZone(const QTimeZone &zone)
{
    return zone.isValid() && zone.id() == QByteArrayLiteral("UTC");
}

bool SameZone(const QTimeZone &a, const QTimeZone &b)
{
    return a.isValid() == b.isValid() && (!a.isValid() || a.id() == b.id());
}

QString LineTZID(const QString &line)
{
    const QString params = ICalLineParams(line);
    const qsizetype at = params.indexOf(QLatin1StringView("TZID="));
    if (at < 0)
        return QString();
    // Skips the five characters of "TZID=". DTSTART;TZID="Europe/Berlin";X=1:20240305T100000 ends
    // up as Europe/Berlin.
    QString id = params.mid(at + 5);
    const qsizetype end = id.indexOf(u';');
    if (end >= 0)
        id.truncate(end);
    return id.remove(u'"');
}

QTimeZone LookupZone(const QString &id)
{
    if (id.isEmpty())
        return QTimeZone();
    QTimeZone zone(id.toUtf8());
    if (zone.isValid())
        return zone;
    // "/origin/revision/Europe/Berlin": the zone id follows the third "/".
    if (id.startsWith(u'/')) {
        // In "/a/b/Europe/Berlin" the second slash is at 2 and the third at 4, so the zone id
        // starts at 5. The slash inside the zone id is kept, since the search stops at the third.
        const qsizetype second = id.indexOf(u'/', 1);
        const qsizetype third = second < 0 ? -1 : id.indexOf(u'/', second + 1);
        if (third > 0)
            zone = QTimeZone(id.mid(third + 1).toUtf8());
    }
    return zone.isValid() ? zone : QTimeZone();
}

TDateTime NowLocal()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

TDateTime NowUTC()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTimeUtc());
}

TDateTime TCDReminder::GetTimeLocal() const
{
    return Time == 0 ? 0 : qrvl::UTCToLocalTime(Time);
}

void TCDReminder::SetTimeLocal(TDateTime value)
{
    Time = value == 0 ? 0 : qrvl::LocalTimeToUTC(value);
}

// The calendar must not be null, as it is used at once. A blank ItemExt is filled in on the
// calendar itself and so holds for its later items too.
TCDItem::TCDItem(TCDCalendar *calendar) : Calendar(calendar)
{
    if (Calendar->ItemExt.trimmed().isEmpty())
        Calendar->ItemExt = QStringLiteral(".ics");
    // Time stamp and random number make up the file name, such as 20240305T101500123456.ics, from
    // which makeSkeleton takes the UID.
    Href = Calendar->URL() + FormatICalDateTime(NowLocal()) + cdiRandomNumber() + Calendar->ItemExt;
}

TCDItem::~TCDItem() = default;

void TCDItem::makeSkeleton(const QString &component)
{
    // Href has to be set before this, because a new item's UID is its file name without the
    // extension.
    UID = FileNameWithoutExt(URLFileName(Href));
    const QString product = Calendar->ProductID.isEmpty() ? CDProductID() : Calendar->ProductID;
    Lines = QStringList{QStringLiteral("BEGIN:VCALENDAR"),
                        QStringLiteral("VERSION:2.0"),
                        QStringLiteral("PRODID:") + product,
                        QStringLiteral("CALSCALE:GREGORIAN"),
                        QStringLiteral("BEGIN:") + component,
                        QStringLiteral("DTSTAMP:") + FormatICalDateTime(NowUTC()) + u'Z',
                        QStringLiteral("UID:") + UID,
                        QStringLiteral("SEQUENCE:0"),
                        QStringLiteral("END:") + component,
                        QStringLiteral("END:VCALENDAR")};
    // The component's BEGIN line is the fifth line above, index 4; this number has to change with
    // the header lines.
    ComponentIndex = 4;
    ExistsOnServer = false;
}

// Lines inserted at this index become the last ones of the component. With no end line the size is
// still a valid insert position.
int TCDItem::GetEndIndex() const
{
    // From the component on: in a broken text an end line may stand before it.
    for (int i = qMax(ComponentIndex, 0); i < Lines.size(); ++i)
        if (Lines[i].startsWith(QLatin1StringView("END:VEVENT")) ||
            Lines[i].startsWith(QLatin1StringView("END:VTODO")))
            return i;
    return int(Lines.size());
}

void TCDItem::SetICalText(const QString &text)
{
    // Work stays in a local list until the text is accepted, so the throw below leaves the members
    // untouched.
    QStringList lines = UnfoldICalLines(text);
    // CalDAV does not allow METHOD in a stored object, so the line is dropped and does not go out
    // again.
    lines.removeIf([](const QString &line) { return line.startsWith(QLatin1StringView("METHOD:")); });
    // Zones come from our own table when composing. A block left open ends before the next event
    // or to-do, so it cannot swallow the component.
    for (int i = 0; i < lines.size();) {
        if (lines[i].trimmed() != QLatin1StringView("BEGIN:VTIMEZONE")) {
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < lines.size() && lines[end].trimmed() != QLatin1StringView("END:VTIMEZONE") &&
               !cdiIsComponentLine(lines[end], QStringLiteral("BEGIN")))
            ++end;
        // A closed block goes together with its END line. An open one goes up to the next
        // component's BEGIN line, which stays, or to the end of the text. The line after the block
        // moves to i, so i does not advance.
        const bool closed = end < lines.size() && lines[end].trimmed() == QLatin1StringView("END:VTIMEZONE");
        lines.erase(lines.begin() + i, lines.begin() + (closed ? end + 1 : end));
    }
    // Lines with no event or to-do have no place for the item's properties; such a text (an empty
    // answer among them) is refused and the item stays as it was.
    if (std::none_of(lines.begin(), lines.end(),
                     [](const QString &line) { return cdiIsComponentLine(line, QStringLiteral("BEGIN")); }))
        throw Exception(QStringLiteral("The text holds no event or to-do"));
    OtherProperties.clear();
    Lines = lines;

    // depth is 1 directly inside the component. A nested BEGIN lowers it and the matching END
    // raises it again, so X- lines of an alarm (depth 0) or of the calendar header (-1 after
    // BEGIN:VCALENDAR) stay in Lines.
    int depth = 0;
    for (int i = 0; i < Lines.size();) {
        const QString &line = Lines[i];
        if (line.startsWith(QLatin1StringView("END:VEVENT")) ||
            line.startsWith(QLatin1StringView("END:VTODO")))
            break;
        if (line.startsWith(QLatin1StringView("BEGIN:VEVENT")) ||
            line.startsWith(QLatin1StringView("BEGIN:VTODO")))
            depth = 1;
        else if (line.startsWith(QLatin1StringView("END:")))
            ++depth;
        else if (line.startsWith(QLatin1StringView("BEGIN:")))
            --depth;
        else if (depth == 1 && line.startsWith(QLatin1StringView("X-"))) {
            // Appended, not put in front: their order would turn over on every round trip.
            OtherProperties.append(VCardUnescape(line));
            // The next line moves to index i, so i is not advanced. line refers into the list and
            // must not be used after the removal.
            Lines.removeAt(i);
            continue;
        }
        ++i;
    }

    // A property missing from the new text sets nothing below, so old values have to be cleared
    // first. UID is not cleared: a text without a UID line leaves the item the one it had.
    ItemClass = 2;
    Summary.clear();
    Description.clear();
    Categories.clear();
    RRule.clear();
    Location.clear();
    ComponentIndex = 0;
    Sequence = 0;
    StartTimeZone = QTimeZone();
    EndTimeZone = QTimeZone();
    Reminders.clear();
    LastModified = 0;
    DTStamp = 0;

    for (int i = 0; i < Lines.size(); ++i)
        if (cdiIsComponentLine(Lines[i], QStringLiteral("BEGIN"))) {
            ComponentIndex = i;
            break;
        }

    for (int i = ComponentIndex; i < Lines.size(); ++i) {
        const QString line = Lines[i];
        const QString name = iCalLineName(line);
        if (name == QLatin1StringView("END") && cdiIsComponentLine(line, name))
            break;
        // readReminder moves i on to the END:VALARM line, so the alarm's own DESCRIPTION does not
        // overwrite the item's.
        if (name == QLatin1StringView("BEGIN") && ICalLineValue(line) == QLatin1StringView("VALARM"))
            readReminder(i);
        else if (name == QLatin1StringView("LAST-MODIFIED"))
            LastModified = ICalLineRawDateTime(line);
        else if (name == QLatin1StringView("DTSTAMP"))
            DTStamp = ICalLineRawDateTime(line);
        else if (name == QLatin1StringView("SUMMARY"))
            Summary = ICalLineValue(line);
        else if (name == QLatin1StringView("DESCRIPTION"))
            Description = ICalLineValue(line);
        else if (name == QLatin1StringView("CATEGORIES"))
            Categories = ICalLineValue(line);
        else if (name == QLatin1StringView("CLASS"))
            ItemClass = ICalLineValue(line) == QLatin1StringView("PRIVATE") ? 1 : 2;
        else if (name == QLatin1StringView("UID"))
            UID = ICalLineValue(line);
        else if (name == QLatin1StringView("LOCATION"))
            Location = ICalLineValue(line);
        else if (name == QLatin1StringView("RRULE"))
            RRule = ICalLineValue(line);
        else if (name == QLatin1StringView("SEQUENCE")) {
            // A value that is not a number counts as 0, and the next PutOn then sends 1.
            bool ok = false;
            Sequence = ICalLineValue(line).trimmed().toInt(&ok);
            if (!ok)
                Sequence = 0;
        }
    }
    // Text that was read in is taken as the server's copy, so PutOn and DeleteOn pass the item on
    // as existing.
    ExistsOnServer = true;
}

// Expects index on the BEGIN:VALARM line and leaves it on END:VALARM, or at Lines.size() for an
// open block, which also ends the caller's loop. A block without a TRIGGER still adds a reminder,
// so that Reminders and the VALARM blocks keep the same order and count, on which alarmLine
// relies.
void TCDItem::readReminder(int &index)
{
    auto reminder = std::make_unique<TCDReminder>(Calendar);
    for (++index; index < Lines.size(); ++index) {
        const QString &line = Lines[index];
        if (line.startsWith(QLatin1StringView("END:VALARM")))
            break;
        const QString name = iCalLineName(line);
        if (name == QLatin1StringView("TRIGGER")) {
            if (line.contains(QLatin1StringView("VALUE=DATE-TIME"))) {
                reminder->Kind = 4;
                reminder->Time = ICalLineRawDateTime(line);
            } else {
                ParseTrigger(line, *reminder);
            }
        } else if (name == QLatin1StringView("ACTION")) {
            reminder->Email = ICalLineValue(line) == QLatin1StringView("EMAIL");
        }
    }
    Reminders.push_back(std::move(reminder));
}

// Nested blocks are skipped by depth: a DESCRIPTION inside a VALARM stands at depth 1 and is not
// taken for the item's. The index holds until lines are next inserted or removed.
int TCDItem::FindProperty(const QString &name) const
{
    const int end = GetEndIndex();
    int depth = 0;
    for (int i = ComponentIndex + 1; i < end; ++i) {
        const QString lineName = iCalLineName(Lines[i]);
        if (lineName == QLatin1StringView("BEGIN"))
            ++depth;
        else if (lineName == QLatin1StringView("END"))
            --depth;
        else if (depth == 0 && lineName == name)
            return i;
    }
    return -1;
}

// The whole line is replaced, parameters included: SUMMARY;LANGUAGE=de:Old becomes SUMMARY:New
// unless head carries the parameter. Text values must arrive escaped.
void TCDItem::SetProperty(const QString &name, const QString &value, const QString &head)
{
    const QString line = (head.isEmpty() ? name : head) + u':' + value;
    // A new property goes directly below the component's BEGIN line, which keeps it out of nested
    // blocks and leaves ComponentIndex valid.
    const int at = FindProperty(name);
    if (at >= 0)
        Lines[at] = line;
    else
        Lines.insert(ComponentIndex + 1, line);
}

void TCDItem::RemoveProperty(const QString &name)
{
    const int at = FindProperty(name);
    if (at >= 0)
        Lines.removeAt(at);
}

// The value is written as the zone's clock reading, without conversion. 10:00 on 5 March 2024
// becomes DTSTART;TZID=Europe/Berlin:20240305T100000 for Berlin and DTSTART:20240305T100000Z for
// UTC. ComposeICalText later swaps the id for the TZID of the zone block it writes.
void TCDItem::SetDateProperty(const QString &name, const QTimeZone &zone, TDateTime value)
{
    const bool timeOfDay = qrvl::TimeOf(value) != QTime(0, 0);
    if (IsUTCZone(zone) && timeOfDay)
        SetProperty(name, FormatICalDateTime(value) + u'Z');
    else if (zone.isValid() && !IsUTCZone(zone))
        SetProperty(name, FormatICalDateTime(value),
                    name + QStringLiteral(";TZID=") + QString::fromUtf8(zone.id()));
    else
        SetProperty(name, FormatICalDateTime(value));
}

// field holds the plain text and written its escaped form. Equal text returns early, so an
// unchanged line keeps its parameters. Empty text leaves an empty property such as LOCATION: and
// does not remove the line.
void TCDItem::setTextProperty(QString &field, const QString &name, const QString &value,
                              const QString &written)
{
    if (field == value)
        return;
    field = value;
    SetProperty(name, written);
}

void TCDItem::SetSummary(const QString &value)
{
    setTextProperty(Summary, QStringLiteral("SUMMARY"), value, ICalTextEscape(value));
}

void TCDItem::SetDescription(const QString &value)
{
    setTextProperty(Description, QStringLiteral("DESCRIPTION"), value, ICalTextEscape(value));
}

void TCDItem::SetLocation(const QString &value)
{
    setTextProperty(Location, QStringLiteral("LOCATION"), value, ICalTextEscape(value));
}

void TCDItem::SetCategories(const QString &value)
{
    // The commas of the list separate its values.
    setTextProperty(Categories, QStringLiteral("CATEGORIES"), value, VCardEscape(value));
}

// The rule goes out unescaped because its semicolons separate parts, as in FREQ=DAILY;COUNT=3. An
// empty rule removes the line, since RRULE needs a value.
void TCDItem::SetRRule(const QString &value)
{
    if (RRule == value)
        return;
    RRule = value;
    if (value.isEmpty())
        RemoveProperty(QStringLiteral("RRULE"));
    else
        SetProperty(QStringLiteral("RRULE"), value);
}

// SetICalText reads PRIVATE as 1 and other values as 2. A CONFIDENTIAL line therefore counts as 2
// and stays as written when 2 is set, because equal values return early.
void TCDItem::SetItemClass(quint8 value)
{
    if (ItemClass == value)
        return;
    ItemClass = value;
    SetProperty(QStringLiteral("CLASS"), value == 1 ? QStringLiteral("PRIVATE") : QStringLiteral("PUBLIC"));
}

// StartValue is the clock reading in StartTimeZone and reaches local time by way of UTC. Without a
// zone it is floating and returned as it is. 0 stands for no start and is not converted, or it
// would become a real moment.
TDateTime TCDItem::GetStartLocal() const
{
    if (StartTimeZone.isValid() && StartValue != 0)
        return qrvl::UTCToLocalTime(ZoneTimeToUTC(StartValue, StartTimeZone));
    return StartValue;
}

// The way back from GetStartLocal, using the zone the item has at the time of the call.
void TCDItem::SetStartLocal(TDateTime value)
{
    if (StartTimeZone.isValid() && value != 0)
        value = UTCToZoneTime(qrvl::LocalTimeToUTC(value), StartTimeZone);
    SetStartDate(value);
}

// LAST-MODIFIED is optional in iCalendar, so DTSTAMP stands in when it is absent. Both are treated
// as UTC.
TDateTime TCDItem::GetRevision() const
{
    const TDateTime utc = LastModified != 0 ? LastModified : DTStamp;
    return qrvl::UTCToLocalTime(utc);
}

QString TCDItem::GetFileName() const
{
    return UID.isEmpty() ? URLFileName(Href) : UID;
}

// The UID follows the new file name. The early return matters for an item read from text: its UID
// may differ from the file name, and setting the same URL again must not replace it.
void TCDItem::SetHref(const QString &url)
{
    if (url == Href)
        return;
    Href = url;
    UID = FileNameWithoutExt(URLFileName(url));
}

// Takes over what ties the item to its server copy; the text and the UID stay. Href and ETag have
// to move together, because a tag is valid for its own resource.
void TCDItem::AssignServerInfo(const TCDItem &other)
{
    Href = other.Href;
    LastModified = other.LastModified;
    ETag = other.ETag;
    DataMissing = other.DataMissing;
    ExistsOnServer = other.ExistsOnServer;
}

TCDReminder &TCDItem::GetReminder(int index) const
{
    // A negative index becomes a very large size_t, so at() throws for it as well.
    return *Reminders.at(size_t(index));
}

// Counts blocks in the order in which SetICalText reads them, so the result is the block that
// belongs to Reminders[index].
int TCDItem::alarmLine(int index) const
{
    const int end = GetEndIndex();
    int seen = 0;
    for (int i = 0; i < end; ++i)
        if (iCalLineName(Lines[i]) == QLatin1StringView("BEGIN") &&
            ICalLineValue(Lines[i]) == QLatin1StringView("VALARM")) {
            if (seen == index)
                return i;
            ++seen;
        }
    return -1;
}

// SetReminder fills in the values but needs an entry and a block at the index, so both are made
// first. The block goes just before the component's end line, which makes it the last one, like
// the entry.
void TCDItem::AddReminder(std::unique_ptr<TCDReminder> reminder)
{
    Reminders.push_back(std::move(reminder));
    const int end = GetEndIndex();
    const QStringList block = {QStringLiteral("BEGIN:VALARM"),
                               QStringLiteral("X-WR-ALARMUID:") + FormatICalDateTime(NowLocal()) +
                                   cdiRandomNumber(),
                               QStringLiteral("ACTION:"),
                               QStringLiteral("DESCRIPTION:"),
                               QStringLiteral("TRIGGER:"),
                               QStringLiteral("END:VALARM")};
    for (int i = 0; i < block.size(); ++i)
        Lines.insert(end + i, block[i]);
    // The entry is null from here until SetReminder puts the reminder back in the same place.
    std::unique_ptr<TCDReminder> last = std::move(Reminders.back());
    SetReminder(int(Reminders.size()) - 1, std::move(last));
}

// Both index checks come before the first change, so a bad index leaves the item as it was. Lines
// of the block other than the three rewritten ones, such as X-WR-ALARMUID, are kept. The reminder
// must not be null.
void TCDItem::SetReminder(int index, std::unique_ptr<TCDReminder> reminder)
{
    if (index < 0 || size_t(index) >= Reminders.size())
        throw std::out_of_range("reminder index");
    const int begin = alarmLine(index);
    if (begin < 0)
        throw std::out_of_range("alarm block index");
    const TCDReminder &r = *reminder;
    // Kind 1 with Count -2 gives TRIGGER;RELATED=START:-PT2H.
    for (int i = begin + 1; i < Lines.size(); ++i) {
        const QString name = iCalLineName(Lines[i]);
        if (name == QLatin1StringView("END") && ICalLineValue(Lines[i]) == QLatin1StringView("VALARM"))
            break;
        if (name == QLatin1StringView("DESCRIPTION"))
            Lines[i] = IsEvent() ? QStringLiteral("DESCRIPTION:Event reminder")
                                 : QStringLiteral("DESCRIPTION:Task reminder");
        else if (name == QLatin1StringView("TRIGGER"))
            Lines[i] = r.Kind == 4
                           ? QStringLiteral("TRIGGER;VALUE=DATE-TIME:") + FormatICalDateTime(r.Time) + u'Z'
                           : QStringLiteral("TRIGGER;RELATED=START:") + FormatTrigger(r.Kind, r.Count);
        else if (name == QLatin1StringView("ACTION"))
            Lines[i] = r.Email ? QStringLiteral("ACTION:EMAIL") : QStringLiteral("ACTION:DISPLAY");
    }
    Reminders[size_t(index)] = std::move(reminder);
}

// Block and entry go together; otherwise later reminders would be paired with the wrong blocks.
void TCDItem::DeleteReminder(int index)
{
    if (index < 0 || size_t(index) >= Reminders.size())
        throw std::out_of_range("reminder index");
    const int begin = alarmLine(index);
    if (begin >= 0) {
        int end = begin;
        while (end < Lines.size() && !Lines[end].startsWith(QLatin1StringView("END:VALARM")))
            ++end;
        // end + 1 takes the END line along. For a block left open, end is already Lines.size(),
        // and the bound keeps the erase inside the list.
        Lines.erase(Lines.begin() + begin, Lines.begin() + qMin<qsizetype>(end + 1, Lines.size()));
    }
    Reminders.erase(Reminders.begin() + index);
}

// Changes Lines besides returning the text: the UID line moves, and beforeCompose may rewrite
// lines. The full text runs header, zone blocks, component, changed occurrences, last line; the
// component-only form has just the component.
QString TCDItem::ComposeICalText(bool componentOnly)
{
    // One UID line, the component's last. Lines are found by name as the reader finds them
    // ("uid:" and "A.UID;X=1:" are UID lines too), so a second compose finds nothing to move.
    int end = GetEndIndex();
    for (int i = ComponentIndex + 1; i < end;) {
        if (iCalLineName(Lines[i]) == QLatin1StringView("UID")) {
            Lines.removeAt(i);
            // end goes down with each removed line and so still points at the END line when the
            // UID is inserted there.
            --end;
        } else {
            ++i;
        }
    }
    Lines.insert(qMin<qsizetype>(end, Lines.size()), QStringLiteral("UID:") + UID);

    beforeCompose(componentOnly);

    // The zones of the lines as they are written, after the rewrites above.
    QStringList zoneIds;
    for (const QString &line : std::as_const(Lines)) {
        const QString id = LineTZID(line);
        if (!id.isEmpty() && !zoneIds.contains(id))
            zoneIds.append(id);
    }
    // Fetched before anything is written: their zones have to be known for the zone blocks, while
    // the texts themselves follow the component.
    const QStringList occurrences = componentOnly ? QStringList() : occurrenceTexts();
    for (const QString &line : occurrences) {
        const QString id = LineTZID(line);
        if (!id.isEmpty() && !zoneIds.contains(id))
            zoneIds.append(id);
    }
    QStringList out;
    if (!componentOnly)
        out += Lines.mid(0, ComponentIndex);
    QList<QPair<QString, QString>> renamed;
    if (!componentOnly && writesZones())
        for (const QString &id : std::as_const(zoneIds)) {
            // An id that is unknown or has no zone block is skipped, and its lines keep the id
            // they carry.
            const QTimeZone zone = LookupZone(id);
            if (!zone.isValid() || !TCDCalendar::HasVTimeZone(QString::fromUtf8(zone.id())))
                continue;
            const QStringList component = UnfoldICalLines(TCDCalendar::GetVTimeZone(zone));
            for (const QString &line : component)
                if (iCalLineName(line) == QLatin1StringView("TZID"))
                    renamed.append({id, ICalLineValue(line)});
            out += component;
        }
    // Renaming starts at this index, so the TZID lines inside the zone blocks stay as they are.
    const int zonesEnd = int(out.size());
    // The last line is held back because END:VCALENDAR has to follow the occurrences. This relies
    // on Lines not ending in empty lines, which UnfoldICalLines removes.
    const int last = int(Lines.size()) - 1;
    for (int i = ComponentIndex; i < last; ++i) {
        out.append(Lines[i]);
        if (i == ComponentIndex)
            for (const QString &other : std::as_const(OtherProperties))
                out.append(cdiOtherLine(other));
    }
    out += occurrences;
    // The lines name the zone by the TZID of the component written above them.
    for (int i = zonesEnd; i < out.size(); ++i)
        for (const auto &[id, own] : std::as_const(renamed))
            if (ICalLineParams(out[i]).contains(id)) {
                // With id Europe/Berlin and own /a/b/Europe/Berlin, TZID=Europe/Berlin becomes
                // TZID=/a/b/Europe/Berlin. The new name still contains the id, so the break keeps
                // a further pair from matching the line again.
                out[i].replace(out[i].indexOf(id), id.size(), own);
                break;
            }
    if (!componentOnly && last >= 0)
        out.append(Lines[last]);
    QString text;
    for (const QString &line : std::as_const(out))
        text += FoldICalLine(line) + QLatin1StringView("\r\n");
    return text;
}

// Modified and ToDelete exclude each other: a deferred store withdraws a pending delete, and a
// deferred delete withdraws a pending store.
void TCDItem::Store(bool deferred)
{
    if (deferred) {
        Modified = true;
        ToDelete = false;
        return;
    }
    PutOn(Calendar->HTTP());
}

// The new stamp and sequence number have to be in Lines before GetICalText composes the body.
void TCDItem::PutOn(TIdWebDAV &http)
{
    SetProperty(QStringLiteral("DTSTAMP"), FormatICalDateTime(NowUTC()) + u'Z');
    RemoveProperty(QStringLiteral("LAST-MODIFIED"));
    ++Sequence;
    SetProperty(QStringLiteral("SEQUENCE"), QString::number(Sequence));

    const QString url = Calendar->URL() + URLFileName(Href);
    // If this call throws, ETag, Href and ExistsOnServer keep their values and a retry runs under
    // the same conditions. Sequence has already gone up and goes up again.
    ETag = DAVPutChecked(http, url, GetICalText().toUtf8(), QStringLiteral("text/calendar; charset=UTF-8"),
                         ExistsOnServer, ETag);
    Href = url;
    ExistsOnServer = true;
}

void TCDItem::Delete(bool deferred)
{
    if (deferred) {
        Modified = false;
        ToDelete = true;
        return;
    }
    // The request comes first, so if it throws the item stays in the calendar. RemoveItem frees
    // the item, and no member may be touched after it.
    DeleteOn(Calendar->HTTP());
    Calendar->RemoveItem(this);
}

void TCDItem::DeleteOn(TIdWebDAV &http)
{
    // Without a file name the address below would be no more than the calendar's own URL.
    if (Href.isEmpty())
        return;
    DAVDeleteChecked(http, Calendar->URL() + URLFileName(Href), ExistsOnServer, ETag, {404});
}
