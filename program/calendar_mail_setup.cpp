#include "program/calendar_mail_setup.h"

#include "app/start/settings.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/message_dialog.h"
#include "db/db_connection.h"
#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/dialogs/csv_import_dialog.h"
#include "exchange/importexport/icalendar/ical_export.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/sync_info.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_lookups.h"
#include "ui/common/main_window_services.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form.h"

#include <QBuffer>

#include <type_traits>

namespace {

TDB *openDatabase()
{
    const auto &database = MainWindowServices().Database;
    return database ? database() : nullptr;
}

// Mailed copies never carry alarms: the reminders go before anything reads the items.
void clearReminders(TBaseTaskList &List)
{
    for (int i = 0; i < List.Count(); ++i)
        List.Get(i)->Reminders().Clear();
}

void appendMailItems(TBaseTaskList &List, QList<TCalendarMailItem> &Items)
{
    clearReminders(List);
    for (int i = 0; i < List.Count(); ++i) {
        TBaseTask &item = *List.Get(i);
        TAttachmentList &attachments = item.Attachments();
        LoadAttachments(attachments, false);
        Items.append(
            {item.idItem(), item.Title(), item.FullText(), attachments.Count() > 0, item.OrganizerEMail()});
    }
}

void loadItems(const QString &IDs, QList<TCalendarMailItem> &Events, QList<TCalendarMailItem> &ToDos)
{
    TDB *db = openDatabase();
    if (!db)
        return;
    TTaskList events(db, false);
    events.Load(IDs);
    appendMailItems(events, Events);
    TToDoList todos(db, false);
    todos.Load(IDs);
    appendMailItems(todos, ToDos);
}

// Cancelled participants cross the widget layer as recipient entries, "Name <address>" or the
// address alone, so that people already removed from the item keep their names.
QString participantEntry(const TParticipant &Participant)
{
    const QString name = ParticipantRecipientName(Participant.Name()).trimmed();
    return name.isEmpty() ? Participant.Email() : name + QStringLiteral(" <") + Participant.Email() + u'>';
}

// The entries back as participants; those still on the item keep their role and answer.
void fillCancelList(TBaseTask &Item, const QStringList &Entries, TParticipantList &List)
{
    for (const QString &entry : Entries) {
        QString name, email = entry.trimmed();
        const qsizetype open = email.lastIndexOf(QStringLiteral(" <"));
        if (open >= 0 && email.endsWith(u'>')) {
            name = email.left(open).trimmed();
            email = email.mid(open + 2).chopped(1);
        }
        TParticipant *participant = List.AddNew();
        if (const TParticipant *known = Item.Participants().FindByAddress(email)) {
            participant->Assign(*known, false);
        } else {
            participant->SetName(name);
            participant->SetEmail(email);
        }
    }
}

// The organizer must find its meeting in a reply: the identifiers it sent, its own address, and
// the user as the one attendee with the answer.
void makeReply(const TICalendarRequest &Request, TBaseTask &Item, iCalObj::TCalendarItem &Component)
{
    Component.SetUID(Request.UID);
    Component.SetOrganizer(Item.OrganizerName());
    Component.SetOrganizerEMail(Item.OrganizerEMail());
    Component.Participants().clear();
    iCalObj::TParticipant &attendee = Component.AddParticipant();
    attendee.SetMailTo(Request.Attendee);
    attendee.SetPartStat(iCalObj::TPartStat(Request.Status));
}

template <class TList>
void writeItems(TDB &DB, const TICalendarRequest &Request, TAttachmentList *Attachments, QIODevice &Stream)
{
    constexpr bool events = std::is_same_v<TList, TTaskList>;
    TList items(&DB, false);
    items.Load(Request.IDs);
    clearReminders(items);
    if (Request.Reply) {
        iCalObj::TCalendar calendar;
        calendar.AsReply = true;
        if constexpr (events) {
            calendar.AsOccurrence = Request.SingleOccurrence;
            EventsToiCalendar(items, calendar, Attachments);
            // The list now holds the written events in order, series heads in place of occurrences.
            if (!calendar.Events().empty()) {
                makeReply(Request, *items.Get(0), *calendar.Events().front());
                calendar.Events().front()->SetRecurrenceID(Request.RecurrenceID);
            }
        } else {
            ToDosToiCalendar(items, calendar, Attachments);
            if (!calendar.ToDos().empty())
                makeReply(Request, *items.Get(0), *calendar.ToDos().front());
        }
        calendar.StoreToStream(Stream);
        return;
    }
    TParticipantList cancelled(nullptr);
    if (Request.Cancel && items.Count() > 0)
        fillCancelList(*items.Get(0), *Request.Cancel, cancelled);
    const TParticipantList *cancel = Request.Cancel ? &cancelled : nullptr;
    if constexpr (events)
        EventsToiCalStream(items, Stream, Attachments, Request.Request, cancel, Request.SingleOccurrence);
    else
        ToDosToiCalStream(items, Stream, Attachments, Request.Request, cancel);
}

QByteArray writeICalendar(const TICalendarRequest &Request)
{
    TDB *db = openDatabase();
    if (!db)
        return {};
    TAttachmentList copies(db, 0);
    TAttachmentList *attachments = !Request.AttachmentsInside && Request.Attachments ? &copies : nullptr;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (Request.ToDos)
        writeItems<TToDoList>(*db, Request, attachments, buffer);
    else
        writeItems<TTaskList>(*db, Request, attachments, buffer);
    for (int i = 0; attachments && i < copies.Count(); ++i) {
        const TAttachment &copy = *copies.Get(i);
        // A name with a folder is a linked file: the mail takes it from there.
        const bool linked = copy.FileName().contains(u'/');
        Request.Attachments->append({copy.FileName(), linked ? QByteArray() : copy.Data()});
    }
    return data;
}

QString importedIdentifier(qint64 ItemID)
{
    TDB *db = openDatabase();
    if (!db)
        return {};
    TSyncInfoList records(db, stImpiCal);
    records.Load(1, 1);
    const int index = records.IndexOfSyncInfo(ItemID, true);
    if (index < 0)
        return {};
    const TSyncInfo &record = *records.Get(index);
    // Reading splits the stored text at its first comma; an identifier may hold one.
    const QString stored = JoinSyncIDs(record.IDStr(), record.ID2Str());
    return stored.isEmpty() ? QString::number(record.idRecord()) : stored;
}

QList<QPair<qint64, QStringList>> accountAddresses()
{
    QList<QPair<qint64, QStringList>> result;
    TDB *db = openDatabase();
    if (!db)
        return result;
    TMailAccountList accounts(db);
    accounts.LoadAll();
    for (int i = 0; i < accounts.Count(); ++i) {
        TMailAccount &account = *accounts.Get(i);
        TMailIdentityList &identities = account.Identities();
        QStringList addresses;
        for (int j = 0; j < identities.Count(); ++j)
            addresses << identities.Get(j)->Email();
        result.append({account.idAccount(), addresses});
    }
    return result;
}

void installCalendarMail()
{
    TCalendarMailServices services;
    services.Database = openDatabase;
    services.HasMailAccount = [](bool MustSend) { return HasMailAccount(openDatabase(), MustSend); };
    services.RemoveStaleSyncRecords = [] {
        if (TDB *db = openDatabase())
            db->ExecWriteSQL(1, QString::fromLatin1(StaleICalendarSyncRecordsSQL), false);
    };
    services.LoadItems = loadItems;
    services.WriteICalendar = writeICalendar;
    services.ImportedIdentifier = importedIdentifier;
    services.AccountAddresses = accountAddresses;
    SetCalendarMailServices(std::move(services));

    // Invitations of items without an organizer name the user as organizer.
    DefaultOrganizerAddress() = [](TDB &DB) -> std::optional<TOrganizerAddress> {
        const std::unique_ptr<TIdEMailAddressItem> own = DefaultOrganizerAddress(DB);
        if (!own)
            return std::nullopt;
        return TOrganizerAddress{own->Name, own->Address};
    };
}

// A participant list names the people a cancellation is for.
void mailCalendarItems(const QString &IDs, const QString &Recipients, bool Invitation,
                       const TParticipantList *Participants, bool OccurrenceOnly)
{
    QStringList cancelled;
    for (int i = 0; Participants && i < Participants->Count(); ++i)
        cancelled << participantEntry(*Participants->Items(i));
    MailCalendarItems(IDs, Recipients, Invitation, Participants ? &cancelled : nullptr, OccurrenceOnly);
}

int &rememberedAnswer(TItemType ItemType)
{
    return ItemType == itToDo ? Settings::ToDos.DontAskForPartItems : Settings::Tasks.DontAskForPartItems;
}

void installMeetingNotices()
{
    TMeetingNoticeHooks hooks;
    // Whatever comes through this hook is meeting mail: an update or invitation when no
    // participants are given, a cancellation for those given. Neither may go out as a plain
    // reminder message without its request. The last flag is always false: answers to
    // invitations go through SendMeetingResponse.
    hooks.MailCalendarItems = [](const QString &IDs, const QString &Recipients, bool,
                                 const TParticipantList *Participants, bool OccurrenceOnly, bool) {
        mailCalendarItems(IDs, Recipients, true, Participants, OccurrenceOnly);
    };
    hooks.AskYesNoCheck = [](const QString &Text, bool &DontAskAgain) {
        bool show = true;
        const bool yes = ShowMessageDialogCheck(Text, show, true, 0);
        DontAskAgain = !show;
        return yes;
    };
    hooks.RememberedAnswer = [](TItemType ItemType) { return rememberedAnswer(ItemType); };
    hooks.RememberAnswer = [](TItemType ItemType, int Answer) { rememberedAnswer(ItemType) = Answer; };
    hooks.WorkOffline = [] {
        const TMainForm *form = MainForm();
        return form && form->Offline();
    };
    hooks.CanSendMail = [] { return HasMailAccount(openDatabase(), true); };
    hooks.IsForeignOrganizer = [](TBaseTask &Item) { return IsForeignOrganizer(Item); };
    SetMeetingNoticeHooks(std::move(hooks));
}

// The event list calls this while the event is deleted, after the user agreed to tell the
// participants: nothing more is asked.
void cancelTask(qint64 EventID)
{
    TDB *db = openDatabase();
    if (!db)
        return;
    TTaskList events(db, false);
    events.Load(QString::number(EventID));
    if (events.Count() == 0)
        return;
    TTask &event = *events.Get(0);
    const QString recipients = InviteRecipientList(&event, true);
    if (!recipients.isEmpty())
        mailCalendarItems(QString::number(EventID), recipients, true, &event.Participants(), false);
}

bool importCSV(const QString &File, bool ToDos)
{
    TDB *db = openDatabase();
    if (!db)
        return false;
    QWidget *owner = MainForm();
    return ToDos ? ImportToDosFromCSV(*db, File, qint32(impexp::ToDoListForNewItem(*db)), owner)
                 : ImportEventsFromCSV(*db, File, qint32(impexp::CalendarForNewItem(*db)), owner);
}

} // namespace

void InstallCalendarMailServices()
{
    installCalendarMail();
    installMeetingNotices();
    MainCommandHooks().CancelTask = cancelTask;
    MainCommandHooks().ImportCSV = importCSV;
}
