#pragma once

// What the calendar's libraries (the event editor, the module window, the agenda pane) need of
// each other and of the windows above them. Declared here, in the lowest of the three, so each can
// call through it; the program fills the members at start-up. An empty member means the service
// is not there: callers then do nothing. User-interface thread only.

#include "app/core/datetime.h"

#include <QString>

#include <functional>

class TAttachmentList;
class TDB;
class TQRVLItem;

struct TCalendarServices
{
    // The calendar module's current date (with time of day) and the move of its views to a date.
    std::function<TDateTime()> GetCalendarCurrentDate;
    std::function<void(TDateTime Date)> SetCalendarCurrentDate;
    // A new note or to-do from an item: the title (HTML), the text (HTML), the attachments to copy
    // and the source item; Silent stores it without opening its editor.
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &TextHTML, TAttachmentList *Attachments,
                       TQRVLItem *Source, bool Silent)>
        CreateNoteFromItem;
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &TextHTML, TAttachmentList *Attachments,
                       TQRVLItem *Source, bool Silent)>
        CreateToDoFromItem;
    // The to-do module's completion of the to-dos of a comma list (-1 ... 100), with what
    // completing a to-do brings along there.
    std::function<void(TDB &DB, const QString &IDs, int Completion)> SetToDosCompletion;
};
TCalendarServices &CalendarServices();
