#pragma once

// The import of iCalendar events and to-dos into the database: files and web calendars through the
// import dialog, subscribed feeds, opened .ics files and mail invitations. Sync records of kind
// stImpiCal (stiCalFeed for feeds) map hashed UIDs to the items made, so a second import of the
// same source updates instead of duplicating. Each import is one write transaction 1 of the given
// connection: a cancel (progress window or conflict question) rolls all of it back.
//
// The engine has no windows: it asks its questions and opens editors through the hooks below,
// which the widget side fills at start-up. Without them a conflict is skipped, a question is
// answered No, a message goes nowhere and an editor counts as closed with OK.
// User-interface thread (the progress window gives the cancel).

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QIODevice;
class TCategoryList;
class TDB;
class TSyncInfoList;
class TTask;
class TTaskList;
class TThreadParam;
class TToDo;

namespace iCalObj {
class TCalendar;
class TCalendarEvent;
class TCalendarToDo;
} // namespace iCalObj

// Answers of the busy-conflict question; the engine passes them in and out.
enum TBusyConflictAnswer : int {
    bcaNoConflict = 0,
    bcaCancel = -1,
    bcaSkip = -2,
    bcaSkipAll = -3,
    bcaImport = -4,
    bcaImportAll = -5,
};

// Asks what to do with Event, which overlaps the busy events Conflicts; one of the answers above.
using TBusyConflictQuestion = std::function<int(TTask &Event, const std::vector<TTask *> &Conflicts)>;
TBusyConflictQuestion &BusyConflictQuestion();

enum class TiCalNotice { Error, Information, Question };
// A message box: Text with caption text number Caption; for a question true means Yes.
using TiCalMessageHook = std::function<bool(TiCalNotice Kind, const QString &Text, int Caption)>;
TiCalMessageHook &iCalImportMessage();

// Opens the editor of an event or to-do modally; true when it was closed with OK.
using TItemEditorHook = std::function<bool(TDB &DB, qint64 idItem, int Options)>;
TItemEditorHook &ShowTaskEditorModalHook();
TItemEditorHook &ShowToDoEditorModalHook();
bool ShowTaskEditorModal(TDB &DB, qint64 idItem, int Options);
bool ShowToDoEditorModal(TDB &DB, qint64 idItem, int Options);

// Every event of Calendar into idCalendar (0: the events of account 1), or into the feed's own
// calendar. FromDate/ToDate (0: open) limit the events without rule. URLList, when given, receives
// "item id=URL" for each linked attachment. The number imported, or -1 when the user cancelled.
int ImportiCalEvents(TDB &DB, iCalObj::TCalendar &Calendar, TDateTime FromDate, TDateTime ToDate,
                     TThreadParam *Feed, QStringList *URLList, qint32 idCalendar);
// The same for to-dos into the to-do list idList.
int ImportiCalToDos(TDB &DB, iCalObj::TCalendar &Calendar, TDateTime FromDate, TDateTime ToDate,
                    TThreadParam *Feed, QStringList *URLList, qint32 idList);

// An opened .ics stream or mail attachment: a single item is imported and opened in its editor
// (Cancel there undoes the import), several are imported after a question. With EMail, the user's
// own attendee entry is set to accepted (Accepted) or tentative first. True when something was
// imported and, for one item, its editor was closed with OK.
bool ImportIcsStream(TDB &DB, QIODevice &Stream, bool Accepted, const QString &EMail,
                     const QString &UserName);
bool ImportIcsFile(TDB &DB, const QString &FileName);

// Looks for busy events of BusyList that overlap Event (every occurrence of its series) and asks
// through BusyConflictQuestion unless Answer already says Skip all or Import all. An Import answer
// takes the busy flag off the conflicting events (in the open write transaction 1) and drops them
// from BusyList. 0 without conflict, else the answer.
int CheckBusyConflicts(TDB &DB, TTask &Event, TTaskList &BusyList, int Answer);

// Copies one component into one item; true when the item is to be stored. A rule is stored in
// the open write transaction 1 (the item is made the head of its series), with the deleted and
// changed occurrences the document gives for it (EXDATE, SeriesOverrides).
bool ApplyICalEvent(iCalObj::TCalendarEvent &Component, TTask &Item, TDB &DB, TCategoryList &Categories,
                    TTaskList *BusyList, int &Answer, TDateTime FromDate, TDateTime ToDate, bool NoReminders,
                    QStringList *URLList, bool AddCategories = true);
// SyncList, when given, maps the parent's UID hash to the parent to-do.
void ApplyICalToDo(iCalObj::TCalendarToDo &Component, TToDo &Item, TDB &DB, TCategoryList &Categories,
                   bool NoReminders, QStringList *URLList, const TSyncInfoList *SyncList,
                   bool AddCategories = true);

// The components of Series' document that change one of its occurrences: the same UID and a
// RECURRENCE-ID. ApplyICalEvent writes them into the series it makes of Series, with its EXDATEs;
// the import runs leave them out of their own walk. Empty for a component without RRULE.
std::vector<iCalObj::TCalendarEvent *> SeriesOverrides(const iCalObj::TCalendarEvent &Series);
// Whether Component changes an occurrence of a series that its document also holds.
bool OverridesSeriesInDocument(const iCalObj::TCalendarEvent &Component);

// Same start, end (for to-dos the due date) and title.
bool MatchesICalEvent(const iCalObj::TCalendarEvent &Component, const TTask &Item);
bool MatchesICalToDo(const iCalObj::TCalendarToDo &Component, const TToDo &Item);

// The to-do priority (-2 ... 3) of an iCalendar PRIORITY (1 highest ... 9 lowest, 0 none).
int ToDoPriorityOfICal(int Priority);

// Language texts of the import.
inline constexpr int txtImportingEvents = 1012;
inline constexpr int txtImportingToDos = 1013;
inline constexpr int txtImportSeveralItems = 1103;
inline constexpr int txtCannotReadCalendar = 1106;
inline constexpr int txtImportFinished = 1704;
inline constexpr int txtImported = 1706;
inline constexpr int txtImportFailed = 1738;
inline constexpr int txtNothingToImport = 6699;
inline constexpr int capError = 80;
inline constexpr int capQuestion = 82;
inline constexpr int capInformation = 83;
