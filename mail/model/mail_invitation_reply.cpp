// Meeting replies and cancellations that arrive by mail, applied to the stored event or to-do.
//
// Anyone can send mail that looks like a reply, so a reply changes only the answer of the
// attendee who sent it (its attendee is the message's From address), and a cancellation acts only
// when it comes from the item's organizer.

#include "mail/model/mail_rules.h"

#include "app/core/language.h"
#include "app/utils/digests.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/data/attachment_files.h"
#include "items/modules/base_task.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/participants.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QRegularExpression>

#include <memory>

namespace {

bool startsWithNoCase(const QString &Line, QLatin1String Prefix)
{
    return Line.startsWith(Prefix, Qt::CaseInsensitive);
}

QString replyLineValue(const QString &Line)
{
    const qsizetype at = CalendarLineValueStart(Line);
    return at < 0 ? QString() : Line.mid(at).trimmed();
}

// The default identity's address of the account, lower-cased; empty when there is none.
QString defaultIdentityAddress(TDB &DB, qint32 idAccount)
{
    TMailAccountList accounts(&DB);
    accounts.Load(idAccount, false);
    if (accounts.Count() == 0)
        return QString();
    TMailIdentity *identity = accounts.Get(0)->DefIdentity();
    return identity ? identity->Email().toLower() : QString();
}

// The lower-cased addresses of every identity of every account.
QStringList ownIdentityAddresses(TDB &DB)
{
    TMailAccountList accounts(&DB);
    accounts.LoadAll();
    return accounts.GetPartEMails().split(u',', Qt::SkipEmptyParts);
}

} // namespace

bool CalendarLineIsProperty(const QString &Line, QLatin1String Name)
{
    return Line.size() > Name.size() && startsWithNoCase(Line, Name) &&
           (Line[Name.size()] == u';' || Line[Name.size()] == u':');
}

qsizetype CalendarLineValueStart(const QString &Line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        if (Line[i] == u'"')
            quoted = !quoted;
        else if (Line[i] == u':' && !quoted)
            return i + 1;
    }
    return -1;
}

int InvitationReplyValue(const QByteArray &Data, const QString &Sender, QString &Key)
{
    QStringList lines;
    for (const QString &raw :
         QString::fromUtf8(Data).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if ((raw.startsWith(u' ') || raw.startsWith(u'\t')) && !lines.isEmpty())
            lines.last() += raw.mid(1);
        else
            lines << raw;
    }
    const QString mailto = QStringLiteral("mailto:") + Sender.trimmed().toLower();
    int code = 0;
    Key.clear();
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString &line = lines[i];
        if (startsWithNoCase(line, QLatin1String("METHOD:CANCEL"))) {
            code = 4;
        } else if (CalendarLineIsProperty(line, QLatin1String("UID"))) {
            Key = replyLineValue(line);
        } else if (code != 4 && CalendarLineIsProperty(line, QLatin1String("ATTENDEE"))) {
            // The attendee's own address, not a text that merely contains it.
            const qsizetype at = CalendarLineValueStart(line);
            if (at < 0 || line.mid(at).trimmed().toLower() != mailto)
                continue;
            const QString params = line.left(at).toUpper();
            if (params.contains(QLatin1String("PARTSTAT=ACCEPTED")))
                code = 1;
            else if (params.contains(QLatin1String("PARTSTAT=TENTATIVE")))
                code = 2;
            else if (params.contains(QLatin1String("PARTSTAT=DECLINED")))
                code = 3;
        }
    }
    if (!Key.isEmpty())
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (CalendarLineIsProperty(lines[i], QLatin1String("RECURRENCE-ID"))) {
                Key.prepend(replyLineValue(lines[i]));
                break;
            }
    return code;
}

qint64 InvitationItemOfKey(TDB &DB, const QString &Key)
{
    if (Key.isEmpty())
        return 0;
    TSyncInfoList sync(&DB, stImpiCal);
    sync.Load(1, 1);
    const int i = sync.IndexOfSyncInfo(TextHashID(Key), false);
    if (i >= 0)
        return sync.Get(i)->idLocalRecord();
    // The program's own invitations carry the item id as their UID.
    bool ok = false;
    const qint64 id = Key.toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}

std::unique_ptr<TBaseTaskList> LoadInvitationItem(TDB &DB, qint64 idItem)
{
    if (idItem <= 0)
        return nullptr;
    std::unique_ptr<TBaseTaskList> items;
    if (ItemTypeOfID(idItem) == itToDo)
        items = std::make_unique<TToDoList>(&DB, false);
    else if (ItemTypeOfID(idItem) == itTask)
        items = std::make_unique<TTaskList>(&DB, false);
    else
        return nullptr;
    items->Load(QString::number(idItem));
    if (items->Count() == 0)
        return nullptr;
    return items;
}

bool InvitationAnswerAllowed(TBaseTask &Item, int State, const QString &From, const QString &Attendee,
                             const QStringList &OwnAddresses)
{
    const QString from = From.trimmed().toLower();
    if (from.isEmpty())
        return false;
    const QString organizer = Item.OrganizerEMail().trimmed().toLower();
    if (State == 4)
        return !organizer.isEmpty() && organizer == from;
    if (State < 1 || State > 3 || Attendee.trimmed().toLower() != from)
        return false;
    return organizer.isEmpty() || OwnAddresses.contains(organizer);
}

TParticipant *ApplyInvitationAnswer(TBaseTask &Item, int State, const QString &Address)
{
    if (State == 4) {
        Item.SetOrganizerCancelled(true);
        const QString mark = QStringLiteral("<b>") + LangText(6194) + QStringLiteral(": </b>");
        const QString title = Item.TitleHTML();
        if (!title.startsWith(mark))
            Item.SetTitleHTML(mark + title);
        return nullptr;
    }
    const QString address = Address.trimmed().toLower();
    TParticipantList &participants = Item.Participants();
    TParticipant *participant = participants.FindByAddress(address);
    if (!participant) {
        participant = participants.AddNew();
        participant->SetEmail(address);
        participant->SetName(address);
        participant->SetOptional(true);
    }
    constexpr TParticipantStatus answers[] = {tpsAccepted, tpsTentative, tpsDeclined};
    participant->SetStatus(State >= 1 && State <= 3 ? answers[State - 1] : tpsNeedsAction);
    return participant;
}

void ApplyInvitationReply(TMessage &Message)
{
    if (Message.idAccount() <= 1 || Message.HasProcessedInvite() || !Message.FullLoaded())
        return;
    TDB *db = Message.MessageList() ? Message.MessageList()->DB() : nullptr;
    if (!db)
        return;
    TAttachmentList &list = Message.Attachments();
    // A message made ready for its store holds its attachments taken out already: its parse no
    // longer has them, and the store writes this list.
    if (!Message.PreparedForStore()) {
        list.Clear();
        Message.LoadAttachmentsFromMessage();
    }
    // Stored files are fetched only when their name makes them calendar data: the tests below
    // read no other.
    if (list.Count() == 0 && Message.StoredAsKnown())
        LoadAttachments(list, false);
    bool calendarFile = false;
    for (int i = 0; i < list.Count() && !calendarFile; ++i)
        calendarFile = IsCalendarFileName(list.Get(i)->FileName());
    if (!calendarFile)
        return;

    const QString sender = Message.FromAddress().toLower();
    if (sender.isEmpty())
        return;
    QString attendee;
    TAttachment *calendar = GetReply(list, attendee);
    if (!calendar) {
        const QString own = defaultIdentityAddress(*db, Message.idAccount());
        if (!own.isEmpty())
            calendar = GetCancelFor(list, own);
    }
    if (!calendar)
        return;

    QString key;
    const int code = InvitationReplyValue(AttachmentData(*calendar), sender, key);
    if (code == 0 || key.isEmpty())
        return;
    std::unique_ptr<TBaseTaskList> items = LoadInvitationItem(*db, InvitationItemOfKey(*db, key));
    if (!items)
        return;
    TBaseTask &item = *items->Get(0);
    // A reply that names no single attendee speaks for its sender's own line.
    const QString replying = attendee.isEmpty() ? sender : attendee;
    if (!InvitationAnswerAllowed(item, code, sender, replying, ownIdentityAddresses(*db)))
        return;
    if (code == 4) {
        if (item.OrganizerCancelled())
            return;
        MailServices::AppendToast(LangText(6196), item.Title());
        ApplyInvitationAnswer(item, code, sender);
    } else {
        TParticipant *participant = ApplyInvitationAnswer(item, code, sender);
        MailServices::AppendToast(LangTextPart(6179, code - 1),
                                  participant->Name() + QStringLiteral(" <") + participant->Email() + u'>');
    }
    item.Store(false);
    if (code != 4)
        Message.SetHasProcessedInvite(true);
}
