#pragma once

// What attachments need of names, files and calendar data without the database: the FileName
// column text that also carries the content id, safe file names for names that arrive from mail
// and sync, the check that a path really lies inside a folder, and the tests that recognise meeting
// invitations, cancellations and replies sent as calendar files.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// The FileName column: the name alone, or "cid:<id>|<name>", or "cid:<id>" alone.
QString AttachmentColumnText(const QString &CID, const QString &FileName);
void SplitAttachmentColumnText(const QString &Text, QString &CID, QString &FileName);

// A name that is safe to create inside a folder: the part after the last "/" or "\", without
// characters file systems reject, and never "." or ".." (those become "_").
QString SafeAttachmentFileName(const QString &Name);

// True when Path names an existing file inside Folder once links and ".." are resolved.
bool IsFileInsideFolder(const QString &Path, const QString &Folder);

// Copies the rest of Source into Target through a fixed-size buffer; false on a read or write error.
bool CopyDeviceData(QIODevice &Source, QIODevice &Target);

// Calendar files by extension (".ics", ".ical", ".ifb", ".icalendar", ".vcs", any case).
bool IsCalendarFileName(const QString &FileName);
// The lines of calendar data with folded lines joined.
QStringList UnfoldCalendarLines(const QByteArray &Data);

// The tests read Data as calendar text only when FileName is a calendar file; otherwise false.
// An invitation (METHOD:REQUEST) for EMail: an attendee line names that whole address (its mailto:
// value, or the address in angle brackets; case ignored), or EMail is "_any_".
bool CalendarIsInviteFor(const QString &FileName, const QByteArray &Data, const QString &EMail);
bool CalendarIsCancelFor(const QString &FileName, const QByteArray &Data, const QString &EMail);
// A reply (METHOD:REPLY). ReplyAttendee receives the replying address when the reply names exactly
// one attendee with a "mailto:" address, else it is empty (a single space for no calendar file).
bool CalendarIsReply(const QString &FileName, const QByteArray &Data, QString &ReplyAttendee);
