#include "program/mail_companions_setup.h"

#include "exchange/importexport/icalendar/ical_import.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "exchange/importexport/icalendar/ical_objects.h"
#include "modules/mail/core/companion_hooks.h"

namespace {

bool readMeeting(const QStringList &Lines, TInvitationMeeting &Meeting)
{
    iCalObj::TCalendar calendar;
    try {
        calendar.Load(Lines);
    } catch (const Exception &) {
        return false;
    }
    iCalObj::TCalendarItem *item = nullptr;
    if (!calendar.Events().empty())
        item = calendar.Events().front().get();
    else if (!calendar.ToDos().empty())
        item = calendar.ToDos().front().get();
    if (!item)
        return false;
    Meeting.Summary = item->Summary();
    Meeting.Location = item->Location();
    Meeting.Participants = item->PartList();
    Meeting.Organizer = item->Organizer();
    Meeting.Description = item->Description();
    Meeting.Start = item->StartTime();
    Meeting.End = item->EndTime();
    return true;
}

// The user's own answer is in the lines already; accept mode keeps the meeting's texts as the
// organizer wrote them.
void importInvitation(TDB &DB, const QStringList &Lines)
{
    iCalObj::TCalendar calendar;
    calendar.AsAccept = true;
    calendar.Load(Lines);
    ImportiCalEvents(DB, calendar, 0, 0, nullptr, nullptr, 0);
    ImportiCalToDos(DB, calendar, 0, 0, nullptr, nullptr, 0);
}

} // namespace

void InstallMailCompanionServices()
{
    TMailCompanionHooks &hooks = MailCompanionHooks();
    hooks.ReadMeeting = readMeeting;
    hooks.ImportInvitation = importInvitation;
    hooks.ReplaceiCalParam = ReplaceiCalParam;
    hooks.FoldiCalLines = [](QStringList &Lines) { iCalObj::foldiCalLines(Lines); };
}
