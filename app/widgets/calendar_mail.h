#pragma once

// Events and to-dos leaving the program by mail: sent to someone by the user, invitations and
// cancellations to participants, reminders mailed to the address set on a reminder, and answers
// to invitations. The messages carry the items as iCalendar attachments and go out through the
// mail hand-off (the composer, or the desktop's mail client).
//
// The item and import/export layers install TCalendarMailServices: loading the items, writing
// iCalendar data, the sync records and the mail accounts. Until they do, nothing is sent.
// UI thread only.

#include "app/widgets/mail_handoff.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One loaded event or to-do, as its list gives it; the loader clears the reminders of the items it
// hands out, so mailed copies never carry alarms.
struct TCalendarMailItem
{
    qint64 ID = 0;
    QString Title;    // the subject, else the first line of the text
    QString FullText; // the item as text, for mail bodies
    bool HasAttachments = false;
    QString OrganizerEMail; // empty when the item has no organizer
};

// A reply's participation status, in the order the iCalendar writer numbers them.
enum TPartStat {
    cpsNeedsAction,
    cpsAccepted,
    cpsDeclined,
    cpsTentative,
    cpsDelegated,
    cpsCompleted,
    cpsInProcess
};

// What the iCalendar writer is asked for.
struct TICalendarRequest
{
    bool ToDos = false;                  // the to-dos of the id text, else its events
    QString IDs;                         // comma-separated item ids
    bool Request = false;                // an invitation
    const QStringList *Cancel = nullptr; // participants whose invitation is cancelled, or none
    bool SingleOccurrence = false;
    // The items' own attachments go inside the iCalendar data; otherwise the writer appends them
    // to Attachments.
    bool AttachmentsInside = true;
    TMailAttachmentFiles *Attachments = nullptr;
    // A reply: the first item gets UID and RecurrenceID and exactly one attendee.
    bool Reply = false;
    QString UID, RecurrenceID, Attendee;
    TPartStat Status = cpsNeedsAction;
};

struct TCalendarMailServices
{
    // The open database's connection (for the mail hand-off's account look-up).
    std::function<TDB *()> Database;
    // The open database has a mail account (that can send, with MustSend).
    std::function<bool(bool MustSend)> HasMailAccount;
    // Runs StaleICalendarSyncRecordsSQL in write transaction 1.
    std::function<void()> RemoveStaleSyncRecords;
    // The events and to-dos of an id text; the first id decides what a reminder mail is about.
    std::function<void(const QString &IDs, QList<TCalendarMailItem> &Events, QList<TCalendarMailItem> &ToDos)>
        LoadItems;
    std::function<QByteArray(const TICalendarRequest &Request)> WriteICalendar;
    // The identifier an imported item had in its iCalendar data ("RECURRENCE-ID:UID" or "UID"),
    // else its remote record number as text; empty when the item was not imported.
    std::function<QString(qint64 ItemID)> ImportedIdentifier;
    // Accounts in account-list order with the addresses of their identities.
    std::function<QList<QPair<qint64, QStringList>>()> AccountAddresses;
};
void SetCalendarMailServices(TCalendarMailServices Services);

// Removes iCalendar sync records (kind 4) whose local item no longer exists.
extern const char *const StaleICalendarSyncRecordsSQL;

// Sends the items of the id text: a reminder mail to Recipients (no attachment), invitations or
// cancellations to Recipients (sent at once), or, without recipients, a new message in the composer.
void MailCalendarItems(const QString &IDs, const QString &Recipients, bool Invitation,
                       const QStringList *Cancel, bool SingleOccurrence);
// Sends the user's answer to an invitation to its organizer, at once.
void SendMeetingResponse(qint64 ItemID, const QString &Attendee, TPartStat Status, bool SingleOccurrence);

// "RECURRENCE-ID:UID" into its parts; a text without ":" is the UID alone.
void SplitICalendarIdentifier(const QString &Stored, QString &RecurrenceID, QString &UID);
