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

qint64 storedItemOfKey(TDB &DB, const QString &Key)
{
    TSyncInfoList sync(&DB, stImpiCal);
    sync.Load(1, 1);
    const int i = sync.IndexOfSyncInfo(TextHashID(Key), false);
    if (i >= 0)
        return sync.Get(i)->idLocalRecord();
    bool ok = false;
    const qint64 id = Key.toLongLong(&ok);
    return ok ? id : 0;
}

} // namespace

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
    const QString mailto = QStringLiteral("mailto:") + Sender.toLower();
    int code = 0;
    Key.clear();
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString &line = lines[i];
        if (startsWithNoCase(line, QLatin1String("METHOD:CANCEL")))
            code = 4;
        else if (line.startsWith(QLatin1String("UID")))
            Key = line.mid(4);
        else if (code != 4 && line.startsWith(QLatin1String("ATTENDEE")) && line.toLower().contains(mailto)) {
            if (line.contains(QLatin1String("PARTSTAT=ACCEPTED")))
                code = 1;
            else if (line.contains(QLatin1String("PARTSTAT=TENTATIVE")))
                code = 2;
            else if (line.contains(QLatin1String("PARTSTAT=DECLINED")))
                code = 3;
        }
    }
    if (!Key.isEmpty())
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (lines[i].startsWith(QLatin1String("RECURRENCE-ID"))) {
                Key.prepend(lines[i].mid(14));
                break;
            }
    return code;
}

void ApplyInvitationReply(TMessage &Message)
{
    if (Message.idAccount() <= 1 || Message.HasProcessedInvite() || !Message.FullLoaded())
        return;
    TDB *db = Message.MessageList() ? Message.MessageList()->DB() : nullptr;
    if (!db)
        return;
    TAttachmentList &list = Message.Attachments();
    list.Clear();
    Message.LoadAttachmentsFromMessage();
    // Stored files are fetched only when their name makes them calendar data: the tests below
    // read no other.
    if (list.Count() == 0 && Message.IsStored())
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
    if (calendar) {
        // A reply speaks for its attendee: only that attendee may send it.
        if (!attendee.isEmpty() && attendee.toLower() != sender)
            return;
    } else {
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
    const qint64 id = storedItemOfKey(*db, key);
    if (id == 0)
        return;

    std::unique_ptr<TBaseTaskList> items;
    if (ItemTypeOfID(id) == itToDo)
        items = std::make_unique<TToDoList>(db, false);
    else
        items = std::make_unique<TTaskList>(db, false);
    items->Load(QString::number(id));
    if (items->Count() == 0)
        return;
    TBaseTask &item = *items->Get(0);

    if (code == 4) {
        // Only the organizer may call a meeting off.
        if (item.OrganizerCancelled() || item.OrganizerEMail().toLower() != sender)
            return;
        item.SetOrganizerCancelled(true);
        MailServices::AppendToast(LangText(6196), item.Title());
        const QString mark = QStringLiteral("<b>") + LangText(6194) + QStringLiteral(": </b>");
        const QString title = item.TitleHTML();
        if (!title.startsWith(mark))
            item.SetTitleHTML(mark + title);
    } else {
        TParticipantList &participants = item.Participants();
        TParticipant *participant = participants.FindByAddress(sender);
        if (!participant) {
            participant = participants.AddNew();
            participant->SetEmail(sender);
            participant->SetName(sender);
            participant->SetOptional(true);
        }
        constexpr TParticipantStatus answers[] = {tpsAccepted, tpsTentative, tpsDeclined};
        participant->SetStatus(answers[code - 1]);
        MailServices::AppendToast(LangTextPart(6179, code - 1),
                                  participant->Name() + QStringLiteral(" <") + participant->Email() + u'>');
    }
    item.Store(false);
    if (code != 4)
        Message.SetHasProcessedInvite(true);
}
