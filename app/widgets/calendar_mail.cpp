/*
 * Turns events and to-dos into mails, either plain reminders or messages with iCalendar
 * attachments. MailCalendarItems loads the items, picks the kind of mail, has the installed
 * services write one calendar for the events and one for the to-dos, and hands the result to
 * SendMailThroughMAPI. SendMeetingResponse writes a single reply and passes it to
 * ShowNewMessageEditor, addressed to the organizer. Both return early when canSend refuses or no
 * item loads, and stale sync records are removed before the items of an invitation or answer are
 * loaded.
 */
#include "app/widgets/calendar_mail.h"

#include "app/core/language.h"
#include "app/utils/file_utils.h"
#include "app/widgets/control_routines.h"

#include <QApplication>
#include <QWidget>

// A record is deleted only when its local id is missing from both views; an id found in either one
// keeps it.
const char *const StaleICalendarSyncRecordsSQL =
    "delete from SyncInfoView where SyncType=4 and idDevice=1 and idDatabase=1 and idLocalRecord not "
    "in(select "
    "idTask from TaskEditView)  and idLocalRecord not in(select idToDo from ToDoEditView)";

namespace {

constexpr int TextQuestionCaption = 204;
constexpr int TextReminderSubject = 922;
constexpr int TextReminderBody = 923;
constexpr int TextAttachmentsInside = 1746;
constexpr int TextCancelled = 6307;

const QString Separator = QStringLiteral("\r\n\r\n-------------------------\r\n\r\n");

TCalendarMailServices &services()
{
    static TCalendarMailServices s;
    return s;
}

bool canSend()
{
    // LoadItems and WriteICalendar are checked here so that the callers can use them without a
    // test. The other services may be absent and are tested where they are called.
    const TCalendarMailServices &s = services();
    return s.HasMailAccount && s.LoadItems && s.WriteICalendar && s.HasMailAccount(true);
}

TDB *database()
{
    return services().Database ? services().Database() : nullptr;
}

void removeStaleSyncRecords()
{
    if (services().RemoveStaleSyncRecords)
        services().RemoveStaleSyncRecords();
}

QString idsOf(const QList<TCalendarMailItem> &items)
{
    QStringList ids;
    for (const TCalendarMailItem &i : items)
        ids << QString::number(i.ID);
    return ids.join(u',');
}

QString fullTextOf(const QList<TCalendarMailItem> &items)
{
    QStringList texts;
    for (const TCalendarMailItem &i : items)
        texts << i.FullText;
    return texts.join(Separator);
}

QString fileNameFor(const QList<TCalendarMailItem> &items, bool invitation, const char *several)
{
    if (invitation)
        return QStringLiteral("invite.ics");
    if (items.size() == 1)
        return SanitizeFileName(items[0].Title) + QStringLiteral(".ics");
    return QLatin1String(several);
}

QWidget *activeForm()
{
    // The window of the focused control comes first, then the active window; the result is null
    // when there is neither.
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->window() : QApplication::activeWindow();
}

} // namespace

void SetCalendarMailServices(TCalendarMailServices Services)
{
    services() = std::move(Services);
}

void SplitICalendarIdentifier(const QString &Stored, QString &RecurrenceID, QString &UID)
{
    // Only the first colon separates, so a UID may contain more of them: "R1:a:b" gives
    // RecurrenceID "R1" and UID "a:b".
    const qsizetype colon = Stored.indexOf(u':');
    if (colon < 0) {
        RecurrenceID.clear();
        UID = Stored;
        return;
    }
    RecurrenceID = Stored.left(colon);
    UID = Stored.mid(colon + 1);
}

void MailCalendarItems(const QString &IDs, const QString &Recipients, bool Invitation,
                       const QStringList *Cancel, bool SingleOccurrence)
{
    if (!canSend())
        return;
    // A Cancel list alone is enough to treat the mail as an invitation, which names its file
    // invite.ics and skips the question about attachments.
    const bool invitation = Invitation || Cancel;
    if (invitation)
        removeStaleSyncRecords();
    QList<TCalendarMailItem> events, todos;
    services().LoadItems(IDs, events, todos);
    if (events.isEmpty() && todos.isEmpty())
        return;

    // A reminder covers a single item. With the ids "12,7", where 12 is the first loaded to-do and
    // 7 an event, the to-do is taken and k = 1 selects the second part of both texts; if only one
    // kind was loaded, its first item is used.
    if (!Recipients.isEmpty() && !invitation) {
        const qint64 firstID = IDs.section(u',', 0, 0).trimmed().toLongLong();
        const bool aboutToDo = !todos.isEmpty() && (events.isEmpty() || todos[0].ID == firstID);
        const int k = aboutToDo ? 1 : 0;
        const TCalendarMailItem &item = aboutToDo ? todos[0] : events[0];
        SendMailThroughMAPI(database(),
                            LangTextPart(TextReminderSubject, k) + QStringLiteral(": ") + item.Title,
                            LangTextPart(TextReminderBody, k) + QStringLiteral("\r\n\r\n") + item.FullText,
                            nullptr, Recipients, true);
        return;
    }

    // The user is asked only when some item has attachments. Yes embeds them in the calendar data,
    // No has the writer add them as separate files, and Cancel drops the mail before anything is
    // written.
    bool inside = true;
    if (invitation) {
        inside = false;
    } else {
        bool any = false;
        for (const auto *list : {&events, &todos})
            for (const TCalendarMailItem &i : *list)
                any = any || i.HasAttachments;
        if (any) {
            const int answer =
                ShowWindowMessageBox(activeForm(), LangText(TextAttachmentsInside),
                                     LangText(TextQuestionCaption), MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL)
                return;
            inside = answer == IDYES;
        }
    }

    TMailAttachmentFiles attachments;
    auto addCalendar = [&](const QList<TCalendarMailItem> &items, bool todosKind, const char *several) {
        if (items.isEmpty())
            return;
        // The calendar's entry is added before the writer runs, so it precedes the attachments the
        // writer may append. Those appends can move the list's elements, so the entry is found
        // again by index when its data arrives.
        const qsizetype at = attachments.size();
        attachments.append({fileNameFor(items, invitation, several), {}});
        TICalendarRequest request;
        request.ToDos = todosKind;
        request.IDs = idsOf(items);
        request.Request = invitation;
        request.Cancel = Cancel;
        request.SingleOccurrence = SingleOccurrence && !todosKind;
        // A cancellation carries no attachments at all: the writer leaves them out.
        request.AttachmentsInside = inside || Cancel;
        request.Attachments = &attachments;
        const QByteArray data = services().WriteICalendar(request);
        attachments[at].Data = data;
    };
    addCalendar(events, false, "Calendar.ics");
    addCalendar(todos, true, "Tasks.ics");

    // One item of a single kind gives its title. An invitation with several events and no to-dos
    // takes the first event's title, while other mixtures, such as two events and a to-do, leave
    // the subject empty.
    QString subject;
    if (todos.isEmpty() && (invitation || events.size() == 1))
        subject = events[0].Title;
    else if (todos.size() == 1 && events.isEmpty())
        subject = todos[0].Title;
    if (Cancel)
        subject = LangText(TextCancelled) + QStringLiteral(": ") + subject;
    QString body = fullTextOf(events);
    if (!events.isEmpty() && !todos.isEmpty())
        body += Separator;
    body += fullTextOf(todos);

    SendMailThroughMAPI(database(), subject, body, &attachments, Recipients, !Recipients.isEmpty());
}

void SendMeetingResponse(qint64 ItemID, const QString &Attendee, TPartStat Status, bool SingleOccurrence)
{
    if (!canSend())
        return;
    removeStaleSyncRecords();
    // An item that was not imported is identified by its own id in decimal; a stored identifier
    // replaces both parts.
    QString uid = QString::number(ItemID), recurrenceID;
    if (services().ImportedIdentifier)
        if (const QString stored = services().ImportedIdentifier(ItemID); !stored.isEmpty())
            SplitICalendarIdentifier(stored, recurrenceID, uid);

    QList<TCalendarMailItem> events, todos;
    services().LoadItems(QString::number(ItemID), events, todos);
    if (events.isEmpty() && todos.isEmpty())
        return;
    // Events take precedence: to-dos are answered only when no event was loaded.
    const bool isEvent = !events.isEmpty();
    const QList<TCalendarMailItem> &items = isEvent ? events : todos;
    const QString organizer = items[0].OrganizerEMail;
    // Without an organizer's address there is nobody to answer, so nothing is written or sent.
    if (organizer.isEmpty())
        return;

    TICalendarRequest request;
    request.ToDos = !isEvent;
    request.IDs = idsOf(items);
    request.Reply = true;
    request.SingleOccurrence = isEvent && SingleOccurrence;
    request.UID = uid;
    // To-dos have no occurrences to answer for.
    request.RecurrenceID = isEvent ? recurrenceID : QString();
    request.Attendee = Attendee;
    request.Status = Status;
    const TMailAttachmentFiles attachments{
        {QStringLiteral("invite.ics"), services().WriteICalendar(request)}};
    const QString subject = items.size() == 1 ? items[0].Title : QString();

    // The account with the attendee among its identity addresses is used, ignoring case. The loop
    // runs to the end, so the last match wins, and 0 is passed on when none matches.
    qint64 account = 0;
    if (services().AccountAddresses)
        for (const auto &[id, addresses] : services().AccountAddresses())
            if (addresses.contains(Attendee, Qt::CaseInsensitive))
                account = id;
    ShowNewMessageEditor(account, subject, QString(), &attachments, organizer, true);
}
