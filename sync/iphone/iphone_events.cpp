#include "sync/iphone/iphone_events.h"

#include "sync/iphone/iphone_xml.h"

#include "items/core/item_types.h"

#include "app/core/datetime_zone.h"
#include "app/core/xml_document.h"

namespace {

// The element children of a node in document order, with their names.
template <class F> void forEachChild(const TXMLNode *Element, F &&Visit)
{
    iPSForEachElement(Element, [&Visit](const TXMLNode *child) { Visit(child, child->GetName()); });
}

void readParticipant(const TXMLNode *Element, TiPSEParticipant &Participant)
{
    Participant.Name = iPSElementText(iPSChild(Element, QStringLiteral("name")));
    Participant.Role = quint8(iPSChildInteger(Element, QStringLiteral("role")));
    Participant.Status = quint8(iPSChildInteger(Element, QStringLiteral("status")));
    Participant.TypeCode = quint8(iPSChildInteger(Element, QStringLiteral("type")));
    Participant.Url = iPSElementText(iPSChild(Element, QStringLiteral("url")));
    if (iPSChild(Element, QStringLiteral("abRecordID")))
        Participant.ABRecordID = iPSChildInteger(Element, QStringLiteral("abRecordID"));
}

void readRule(const TXMLNode *Element, TiPSRecurrenceRule &Rule)
{
    Rule.Frequency = quint8(iPSChildInteger(Element, QStringLiteral("frequency")));
    Rule.Interval = iPSChildInteger(Element, QStringLiteral("interval"));
    forEachChild(Element, [&Rule](const TXMLNode *child, const QString &name) {
        if (name == u"weekday") {
            QString entry = iPSElementText(child);
            if (child->HasAttributes() &&
                const_cast<TXMLNode *>(child)->GetAttributes()->FindNamed(QStringLiteral("weekNumber")))
                entry += u'=' + child->GetAttribute(QStringLiteral("weekNumber"));
            Rule.Weekdays << entry;
        } else if (name == u"monthday") {
            Rule.MonthDays << iPSElementText(child);
        } else if (name == u"month") {
            Rule.Months << iPSElementText(child);
        } else if (name == u"week") {
            Rule.Weeks << iPSElementText(child);
        } else if (name == u"yearday") {
            Rule.YearDays << iPSElementText(child);
        } else if (name == u"position") {
            Rule.Positions << iPSElementText(child);
        } else if (name == u"endDate") {
            Rule.EndDate = iPSEncodeDate(iPSChildInteger(child, QStringLiteral("year")),
                                         iPSChildInteger(child, QStringLiteral("month")),
                                         iPSChildInteger(child, QStringLiteral("day")), name);
        } else if (name == u"endCount") {
            Rule.EndCount = iPSElementInteger(child);
        }
    });
}

void writeRule(TXMLNode *Root, const TiPSRecurrenceRule &Rule)
{
    TXMLNode *node = Root->AddElement(QStringLiteral("recurrenceRule"));
    TiPSXMLWriter::AddNumber(node, QStringLiteral("frequency"), Rule.Frequency);
    TiPSXMLWriter::AddNumber(node, QStringLiteral("interval"), Rule.Interval);
    for (const QString &entry : Rule.Weekdays) {
        const qsizetype eq = entry.indexOf(u'=');
        TXMLNode *weekday =
            TiPSXMLWriter::AddText(node, QStringLiteral("weekday"), eq < 0 ? entry : entry.left(eq));
        if (eq >= 0 && eq + 1 < entry.size())
            weekday->SetAttribute(QStringLiteral("weekNumber"), entry.mid(eq + 1));
    }
    const std::pair<const QStringList *, const char *> lists[] = {
        {&Rule.MonthDays, "monthday"}, {&Rule.Months, "month"},       {&Rule.Weeks, "week"},
        {&Rule.YearDays, "yearday"},   {&Rule.Positions, "position"},
    };
    for (const auto &[list, name] : lists)
        for (const QString &entry : *list)
            TiPSXMLWriter::AddText(node, QString::fromLatin1(name), entry);
    if (Rule.EndDate != 0) {
        TXMLNode *end = node->AddElement(QStringLiteral("endDate"));
        TiPSXMLWriter::AddNumber(end, QStringLiteral("year"), qrvl::DateOf(Rule.EndDate).year());
        TiPSXMLWriter::AddNumber(end, QStringLiteral("month"), qrvl::DateOf(Rule.EndDate).month());
        TiPSXMLWriter::AddNumber(end, QStringLiteral("day"), qrvl::DateOf(Rule.EndDate).day());
    }
    if (Rule.EndCount != 0)
        TiPSXMLWriter::AddNumber(node, QStringLiteral("endCount"), Rule.EndCount);
}

} // namespace

TiPSEvent::TiPSEvent(TiPSEventStore *AServer) : Server(AServer)
{
}

TiPSEvent::~TiPSEvent() = default;

TiPSAlarm *TiPSEvent::AddAlarm()
{
    Alarms.push_back(std::make_unique<TiPSAlarm>());
    return Alarms.back().get();
}

TiPSEParticipant *TiPSEvent::AddAttendee()
{
    Attendees.push_back(std::make_unique<TiPSEParticipant>());
    return Attendees.back().get();
}

TiPSRecurrenceRule *TiPSEvent::AddRecRule()
{
    RecRules.push_back(std::make_unique<TiPSRecurrenceRule>());
    return RecRules.back().get();
}

void TiPSEvent::LoadFromXML(const TXMLNode *Element)
{
    Calendar = nullptr;
    RecordId.clear();
    Title.clear();
    Location.clear();
    Notes.clear();
    TimeZone.clear();
    Url.clear();
    Uuid.clear();
    Starts = Ends = DateCreated = DateModified = 0;
    AllDay = IsDetached = false;
    Status = 0;
    BirthdayPersonID = 0;
    Availability = -1;
    Organizer.reset();
    RecRules.clear();
    Attendees.clear();
    Alarms.clear();
    const TDateTime clockOffset = Server ? Server->ClockOffset : 0;

    forEachChild(Element, [&](const TXMLNode *child, const QString &name) {
        if (name == u"recordId") {
            RecordId = iPSElementText(child);
        } else if (name == u"title") {
            Title = iPSElementText(child);
        } else if (name == u"location") {
            Location = iPSElementText(child);
        } else if (name == u"timeZone") {
            TimeZone = iPSElementText(child);
        } else if (name == u"url") {
            Url = iPSElementText(child);
        } else if (name == u"uuid") {
            Uuid = iPSElementText(child);
        } else if (name == u"notes") {
            Notes = iPSLineBreaksToCRLF(iPSElementText(child));
        } else if (name == u"allDay") {
            AllDay = iPSElementInteger(child) == 1;
        } else if (name == u"isDetached") {
            IsDetached = iPSElementInteger(child) == 1;
        } else if (name == u"availability") {
            Availability = qint8(iPSElementInteger(child));
        } else if (name == u"status") {
            Status = quint8(iPSElementInteger(child));
        } else if (name == u"birthdayPersonID") {
            BirthdayPersonID = iPSElementInteger(child);
        } else if (name == u"starts" || name == u"ends") {
            // Only a flag read before the times keeps them as local readings; the writer puts
            // "allDay" first.
            TDateTime value = iPSReadDateTime(child, false);
            if (!AllDay)
                value = qrvl::UTCToLocalTime(value);
            (name == u"starts" ? Starts : Ends) = value;
        } else if (name == u"dateCreated" || name == u"dateModified") {
            const TDateTime value = qrvl::UTCToLocalTime(iPSReadDateTime(child, true)) + clockOffset;
            (name == u"dateCreated" ? DateCreated : DateModified) = value;
        } else if (name == u"calendarId") {
            Calendar = Server ? Server->FindCalendar(iPSElementText(child)) : nullptr;
        } else if (name == u"organizer") {
            auto organizer = std::make_unique<TiPSEParticipant>();
            // Held before it is read: what a broken element gave so far stays with the record.
            Organizer = std::move(organizer);
            readParticipant(child, *Organizer);
        } else if (name == u"attendee") {
            readParticipant(child, *AddAttendee());
        } else if (name == u"recurrenceRule") {
            readRule(child, *AddRecRule());
        } else if (name == u"alarm") {
            TiPSAlarm *alarm = AddAlarm();
            if (const TXMLNode *absolute = iPSChild(child, QStringLiteral("absoluteDate")))
                alarm->AbsoluteDate = qrvl::UTCToLocalTime(iPSReadDateTime(absolute, true));
            else
                alarm->RelativeOffset = iPSChildInteger(child, QStringLiteral("relativeOffset"));
        }
    });
}

QString TiPSEvent::SaveToXML() const
{
    TiPSXMLWriter writer(QStringLiteral("event"));
    TXMLNode *root = writer.Root();
    if (!RecordId.isEmpty())
        TiPSXMLWriter::AddText(root, QStringLiteral("recordId"), RecordId);
    TiPSXMLWriter::AddText(root, QStringLiteral("title"), Title);
    TiPSXMLWriter::AddTextUnlessBlank(root, QStringLiteral("location"), Location);
    TiPSXMLWriter::AddTextUnlessBlank(root, QStringLiteral("notes"), Notes);
    TiPSXMLWriter::AddNumber(root, QStringLiteral("allDay"), AllDay ? 1 : 0);
    TiPSXMLWriter::AddDateTime(root, QStringLiteral("starts"), AllDay ? Starts : qrvl::LocalTimeToUTC(Starts),
                               false);
    TiPSXMLWriter::AddDateTime(root, QStringLiteral("ends"), AllDay ? Ends : qrvl::LocalTimeToUTC(Ends),
                               false);
    if (Calendar)
        TiPSXMLWriter::AddText(root, QStringLiteral("calendarId"), Calendar->RecordId);
    TiPSXMLWriter::AddTextUnlessBlank(root, QStringLiteral("timeZone"), TimeZone);
    TiPSXMLWriter::AddTextUnlessBlank(root, QStringLiteral("url"), Url);
    TiPSXMLWriter::AddNumber(root, QStringLiteral("availability"), Availability);
    for (const auto &rule : RecRules)
        writeRule(root, *rule);
    for (const auto &alarm : Alarms) {
        TXMLNode *node = root->AddElement(QStringLiteral("alarm"));
        if (alarm->AbsoluteDate != 0)
            TiPSXMLWriter::AddDateTime(node, QStringLiteral("absoluteDate"),
                                       qrvl::LocalTimeToUTC(alarm->AbsoluteDate), true);
        else
            TiPSXMLWriter::AddNumber(node, QStringLiteral("relativeOffset"), alarm->RelativeOffset);
    }
    // The phone reads LF only; the stored notes hold CR LF.
    return writer.Text();
}

void TiPSEvent::SetChanged(bool Silent)
{
    if (Deleted)
        return;
    DateModified = NowDateTime();
    Changed = true;
    ErrorCode = 0;
    if (!Silent && Server)
        Server->SendCalendarsAndEvents(false);
}

void TiPSEvent::Delete(bool Silent)
{
    DateModified = NowDateTime();
    Deleted = true;
    ErrorCode = 0;
    if (Silent || !Server)
        return;
    if (!RecordId.isEmpty())
        Server->SendCalendarsAndEvents(false);
    else
        Server->RemoveEvent(this);
}
