#pragma once

// The iCalendar functions the invitation panel reaches through the companions' hooks, filled with
// the real reader, import, parameter rewrite and folding, as the program fills them.

#include "exchange/importexport/icalendar/ical_import.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "exchange/importexport/icalendar/ical_objects.h"
#include "modules/mail/core/companion_hooks.h"

namespace mailviewtest {

inline void fillInvitationHooks()
{
    TMailCompanionHooks &hooks = MailCompanionHooks();
    hooks.ReadMeeting = [](const QStringList &Lines, TInvitationMeeting &Meeting) {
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
    };
    hooks.ImportInvitation = [](TDB &DB, const QStringList &Lines) {
        iCalObj::TCalendar calendar;
        calendar.AsAccept = true;
        calendar.Load(Lines);
        ImportiCalEvents(DB, calendar, 0, 0, nullptr, nullptr, 0);
        ImportiCalToDos(DB, calendar, 0, 0, nullptr, nullptr, 0);
    };
    hooks.ReplaceiCalParam = ReplaceiCalParam;
    hooks.FoldiCalLines = [](QStringList &Lines) { iCalObj::foldiCalLines(Lines); };
}

inline void clearInvitationHooks()
{
    TMailCompanionHooks &hooks = MailCompanionHooks();
    hooks.ReadMeeting = nullptr;
    hooks.ImportInvitation = nullptr;
    hooks.ReplaceiCalParam = nullptr;
    hooks.FoldiCalLines = nullptr;
}

} // namespace mailviewtest
