#pragma once

// Events and to-dos into an iCalendar document, written to a file or a stream. Three uses share
// it: the File menu's export (a calendar file without METHOD, keeping organizer and attendees),
// e-mailing items as an attachment (METHOD:PUBLISH, naming nobody), and meeting invitations
// (METHOD:REQUEST with organizer and attendees, or METHOD:CANCEL to removed attendees). An invitation leaves
// an stImpiCal sync record per item (device 1, database 1) that maps the hashed UID (with the RECURRENCE-ID
// for events) to the local item, so that answers find it.
//
// UIDs are the decimal item ids; an occurrence of a series carries the series' id and a
// RECURRENCE-ID. Runs on the thread of the lists' database connection.

#include "exchange/importexport/icalendar/ical_objects.h"

#include <QString>

#include <functional>
#include <optional>

class QIODevice;
class TAttachmentList;
class TDB;
class TParticipantList;
class TTaskList;
class TToDoList;

inline constexpr const char *iCalExportProdID = "-//Delvantro//Quorvantelix//EN";

// The name and address of the default identity of the default mail account; none without an
// account. The mail model registers the real lookup at start-up; until then there is none, and
// an invitation of an item without organizer is written without an ORGANIZER line.
struct TOrganizerAddress
{
    QString Name;
    QString EMail;
};
using TDefaultOrganizerAddress = std::function<std::optional<TOrganizerAddress>(TDB &DB)>;
TDefaultOrganizerAddress &DefaultOrganizerAddress();

// Fills Calendar from Events, in the form its flags choose. Without AsRequest the list is reduced
// to single events and series heads (LoadRepeating), so a series is written once with its rule,
// its deleted occurrences (EXDATE) and a component for each changed one (RECURRENCE-ID); a timed
// series keeps its clock time in this computer's zone (TZID and VTIMEZONE). To-dos of the
// schedule in the list are written as to-dos. Attachments, when given, receives copies of the
// items' attachments instead of inline ATTACH lines. A CancelList writes only the first event, to
// those attendees, without sync records. The number of items written: each series once, however
// many changed occurrences it brings.
int EventsToiCalendar(TTaskList &Events, iCalObj::TCalendar &Calendar, TAttachmentList *Attachments = nullptr,
                      const TParticipantList *CancelList = nullptr);
int EventsToiCalFile(TTaskList &Events, const QString &FileName, TAttachmentList *Attachments = nullptr);
void EventsToiCalStream(TTaskList &Events, QIODevice &Stream, TAttachmentList *Attachments, bool AsRequest,
                        const TParticipantList *CancelList, bool AsOccurrence);

int ToDosToiCalendar(TToDoList &ToDos, iCalObj::TCalendar &Calendar, TAttachmentList *Attachments = nullptr,
                     const TParticipantList *CancelList = nullptr);
int ToDosToiCalFile(TToDoList &ToDos, const QString &FileName, TAttachmentList *Attachments = nullptr);
void ToDosToiCalStream(TToDoList &ToDos, QIODevice &Stream, TAttachmentList *Attachments, bool AsRequest,
                       const TParticipantList *CancelList);
