/*
 * Turns a message's calendar attachment into a panel state, and turns the user's click into stored
 * changes. ReadPanelState picks the attachment and fills a TPanelState, which the caller hands
 * back to AnswerInvitation for an invitation or to ApplyReceivedAnswer for a reply or
 * cancellation. Both load their data again instead of relying on the panel alone, and both record
 * the outcome in the message's processed flag, which the next ReadPanelState reads to choose label
 * and buttons. The calendar text is edited as unfolded lines and folded again last, just before it
 * is queued as a mail.
 */
#include "modules/mail/core/invitation_logic.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/data/attachment_files.h"
#include "items/modules/base_task.h"
#include "items/modules/base_task_list.h"
#include "mail/mime/message.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_rules.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

namespace MailInvitation {

namespace {

constexpr int txtInvitation = 6122;
constexpr int txtNotInCalendar = 6126;
constexpr int txtInvitationHeading = 6128;
constexpr int txtStateLines = 6179;
constexpr int txtAnswerRecorded = 6190;
constexpr int txtOrganizerCancelled = 6191;
constexpr int txtCancelApplied = 6192;
constexpr int txtRemoveFromCalendar = 6193;
constexpr int txtNotFromTheirSender = 6277;
constexpr int txtApply = 22;
constexpr int txtDecline = 6124;
// In the order of the values array in MeetingTextLines, which pairs the two by index; change both
// together.
constexpr int inviteLabels[] = {6129, 6130, 6131, 6132, 6133, 6134};

// Indexed by Status - 1, so 1 gives ACCEPTED and 3 gives DECLINED.
const char *const inviteStatuses[] = {"ACCEPTED", "TENTATIVE", "DECLINED"};

// The address of an attendee line, lower-cased, without "mailto:".
QString inviteAttendeeAddress(const QString &Line)
{
    // A line without a value gives an empty address. That matches no answering address, because
    // those have passed inviteAddressIsPlain and so are not empty.
    const qsizetype at = CalendarLineValueStart(Line);
    if (at < 0)
        return QString();
    QString value = Line.mid(at).trimmed().toLower();
    if (value.startsWith(QLatin1String("mailto:")))
        value.remove(0, 7);
    return value;
}

// An address that can stand in a calendar line and a mail header as it is.
bool inviteAddressIsPlain(const QString &Address)
{
    if (Address.isEmpty() || !Address.contains(u'@'))
        return false;
    for (const QChar c : Address)
        if (c <= u' ' || c == u'"' || c == u';' || c == u':' || c == u',' || c == u'<' || c == u'>' ||
            c == u'\\' || c == QChar(0x7f))
            return false;
    return true;
}

// A display name inside a quoted parameter: no quotes, no line breaks or other controls.
QString inviteParamText(const QString &Text)
{
    QString clean;
    for (const QChar c : Text)
        if (c >= u' ' && c != u'"' && c != QChar(0x7f))
            clean += c;
    return clean.trimmed();
}

// Captions may carry "&" as a shortcut mark; it is dropped so that the text can stand as a plain
// lower-case caption.
QString inviteLowerText(int Id)
{
    return LangText(Id).remove(u'&').toLower();
}

QString inviteDateTimeText(TDateTime Value)
{
    return FormatDateTimePicture(ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat(), Value);
}

// The account's default identity; null when it has none (DefIdentity would make one up, and the
// window's account list is shared with the sender boxes).
TMailIdentity *inviteDefaultIdentity(TMailAccount &Account)
{
    return Account.idIdentity() != 0 ? Account.Identities().FindIdentity(Account.idIdentity()) : nullptr;
}

// Empty when the account has no default identity; callers have to cope with that.
QString inviteDefaultAddress(TMailAccount &Account)
{
    TMailIdentity *identity = inviteDefaultIdentity(Account);
    return identity ? identity->Email().trimmed().toLower() : QString();
}

// The account that sends as the address: the invitation's own when it has such an identity,
// else the first that has; the invitation's when none has.
TMailAccount *inviteSendingAccount(TMailAccountList &Accounts, TMailAccount &Own, const QString &Address)
{
    // Identity addresses are trimmed and lower-cased before comparing, so Address must come in
    // lower-case already.
    const auto hasAddress = [&Address](TMailAccount &Account) {
        TMailIdentityList &identities = Account.Identities();
        for (int i = 0; i < identities.Count(); ++i)
            if (identities.Get(i)->Email().trimmed().toLower() == Address)
                return true;
        return false;
    };
    if (hasAddress(Own))
        return &Own;
    // Accounts with an id of 2 or less are passed over here, while Own was accepted above whatever
    // its id.
    for (int i = 0; i < Accounts.Count(); ++i)
        if (Accounts.Get(i)->idAccount() > 2 && hasAddress(*Accounts.Get(i)))
            return Accounts.Get(i);
    return &Own;
}

} // namespace

int ReadInviteReplyState(const QByteArray &Data, const QString &Address, QString &UID)
{
    return InvitationReplyValue(Data, Address, UID);
}

std::unique_ptr<TAttachmentList> LoadMessageFiles(TDB &DB, TMessage &Message)
{
    auto files = std::make_unique<TAttachmentList>(&DB, Message.idItem());
    LoadAttachments(*files, false);
    return files;
}

// Tries the specific address first, so that an invitation naming the user wins over one that
// merely fits anybody. An empty address goes straight to the second search.
TAttachment *InvitationAttachment(TAttachmentList &Files, const QString &Address)
{
    TAttachment *invite = Address.isEmpty() ? nullptr : GetInviteFor(Files, Address);
    return invite ? invite : GetInviteFor(Files, QStringLiteral("_any_"));
}

// Searches in a fixed order: an invitation for one of the user's addresses, an invitation for any
// attendee, a reply, then a cancellation. The first hit decides. Each early return leaves Shown
// false, so the panel stays hidden even if other fields are already filled.
TPanelState ReadPanelState(TDB &DB, TMessage &Message, TMailAccountList &Accounts, int FolderHighType)
{
    TPanelState state;
    state.Address = Message.FromAddress().trimmed().toLower();
    TMailAccount *account = Message.idAccount() > 1 ? Accounts.FindAccount(Message.idAccount()) : nullptr;
    if (!account || (FolderHighType >= mftOutbox && FolderHighType <= mftSpam))
        return state;
    std::unique_ptr<TAttachmentList> files = LoadMessageFiles(DB, Message);
    bool calendarFile = false;
    // Looks at file names alone; a message without a calendar file name leaves before the searches
    // below.
    for (int i = 0; i < files->Count() && !calendarFile; ++i)
        calendarFile = IsCalendarFileName(files->Get(i)->FileName());
    if (!calendarFile)
        return state;

    // Comma-separated addresses; this list is also what the sender check further down compares the
    // meeting with.
    const QStringList own = Accounts.GetPartEMails().split(u',', Qt::SkipEmptyParts);
    TAttachment *found = nullptr;
    for (const QString &address : own)
        if ((found = GetInviteFor(*files, address))) {
            state.Address = address;
            break;
        }
    // The invitation does not name the user, so the default identity answers. Its name is kept for
    // the attendee line that AnswerInvitationLines will have to add; an identity without a user
    // name lends its organization. The address may stay empty here.
    if (!found && (found = GetInviteFor(*files, QStringLiteral("_any_")))) {
        state.Address = inviteDefaultAddress(*account);
        if (TMailIdentity *identity = inviteDefaultIdentity(*account)) {
            state.Name = inviteParamText(identity->UserName());
            if (state.Name.isEmpty())
                state.Name = inviteParamText(identity->Organization());
        }
    }
    std::unique_ptr<TBaseTaskList> item;
    if (!found) {
        QString attendee;
        // A reply names its attendee, who replaces the message's sender as the address. For a
        // cancellation the address stays the sender's, as set at the top.
        found = GetReply(*files, attendee);
        if (found && !attendee.isEmpty())
            state.Address = attendee;
        if (!found) {
            const QString address = inviteDefaultAddress(*account);
            if (!address.isEmpty())
                found = GetCancelFor(*files, address);
        }
        if (!found)
            return state;
        state.Received = true;
        QString uid;
        state.State = ReadInviteReplyState(AttachmentData(*found), state.Address, uid);
        // Nothing to apply without a key or an answer of that attendee.
        if (uid.isEmpty() || state.State == 0)
            return state;
        state.idItem = InvitationItemOfKey(DB, uid);
        if (state.idItem != 0) {
            // The id was found but the item could not be loaded: the panel stays hidden. An id of
            // 0 goes on instead, and ends in the "not in calendar" label.
            item = LoadInvitationItem(DB, state.idItem);
            if (!item)
                return state;
        }
        // Without a stored item there is nothing to check against, so Refused stays false; the
        // missing item itself keeps the button away below.
        if (item)
            state.Refused = !InvitationAnswerAllowed(*item->Get(0), state.State, Message.FromAddress(),
                                                     state.Address, own);
    }

    state.Shown = true;
    state.Calendar = AttachmentData(*found);
    const bool processed = Message.HasProcessedInvite();
    // The processed flag takes the buttons away once the message has been dealt with. For an
    // invitation the reject button goes with the answer buttons; for a received answer it also
    // needs a stored item that the sender may change.
    state.AnswerButtons = !state.Received && !processed;
    state.RejectButton = state.AnswerButtons || (state.Received && !processed && item && !state.Refused);
    state.RejectCaption = LangText(txtDecline);
    if (!state.Received) {
        // Once answered, the answer is in the calendar: "not in your calendar" would mislead.
        state.Label = LangText(state.AnswerButtons ? txtInvitation : txtAnswerRecorded);
    } else if (!item) {
        state.Label = LangText(txtNotInCalendar);
    } else if (state.Refused) {
        // Anyone can send mail that looks like an answer: say why this one changes nothing.
        state.Label = LangText(txtNotFromTheirSender);
    } else if (state.State == 4) {
        // A cancellation takes two clicks. While the item is not yet marked the button reads
        // "apply"; once OrganizerCancelled is true it offers the removal. When the message is
        // processed the button is gone and the label says the cancellation was applied.
        state.Label = LangText(state.RejectButton ? txtOrganizerCancelled : txtCancelApplied);
        state.RejectCaption =
            inviteLowerText(item->Get(0)->OrganizerCancelled() ? txtRemoveFromCalendar : txtApply);
    } else {
        // States 1 to 3 map to text parts 0 to 2, so a declined answer (3) shows part 2.
        state.Label =
            state.RejectButton ? LangTextPart(txtStateLines, state.State - 1) : LangText(txtAnswerRecorded);
        state.RejectCaption = inviteLowerText(txtApply);
    }
    return state;
}

// A cancellation gets an empty line after its heading; the other states go straight on to the six
// labelled values. A value that is empty still gets its label line.
QStringList MeetingTextLines(int State, const TInvitationMeeting &Meeting)
{
    QStringList lines;
    if (State == 4)
        lines << LangText(txtOrganizerCancelled) << QString();
    else if (State >= 1 && State <= 3)
        lines << LangTextPart(txtStateLines, State - 1);
    else
        lines << LangText(txtInvitationHeading);
    const QString when =
        inviteDateTimeText(Meeting.Start) + QStringLiteral(" - ") + inviteDateTimeText(Meeting.End);
    const QString values[] = {Meeting.Summary,      Meeting.Location,  when,
                              Meeting.Participants, Meeting.Organizer, Meeting.Description};
    for (int i = 0; i < 6; ++i)
        lines << LangText(inviteLabels[i]) + u' ' + values[i];
    return lines;
}

// Works on unfolded lines, since a folded attendee line would hide part of its address. An empty
// result tells the caller to stop: the hook is missing or the address is not plain.
QStringList AnswerInvitationLines(const QStringList &Lines, const QString &Status, const QString &Address,
                                  const QString &Name, bool AsReply)
{
    const TMailCompanionHooks &hooks = MailCompanionHooks();
    const QString address = Address.trimmed().toLower();
    if (!hooks.ReplaceiCalParam || !inviteAddressIsPlain(address))
        return {};
    QStringList lines = Lines;
    bool matched = false;
    // Does not stop at the first match: a calendar with several events may list the attendee in
    // each, and all of those lines get the status.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        QString &line = lines[i];
        if (line.startsWith(QLatin1String("METHOD"), Qt::CaseInsensitive)) {
            if (AsReply)
                line = QStringLiteral("METHOD:REPLY");
        } else if (CalendarLineIsProperty(line, QLatin1String("ATTENDEE")) &&
                   inviteAttendeeAddress(line) == address) {
            matched = true;
            // The value starts just after the colon, so left(at - 1) keeps the name and parameters
            // without it, and the colon returns with ":mailto:". For
            // "ATTENDEE;PARTSTAT=TENTATIVE:mailto:..." the value starts at 28 and the first 27
            // characters go to the hook. A value without "mailto:" has its line rebuilt, which
            // drops its other parameters.
            const qsizetype at = CalendarLineValueStart(line);
            if (line.mid(at).trimmed().startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                line = hooks.ReplaceiCalParam(line.left(at - 1), QStringLiteral("PARTSTAT"), Status) +
                       QStringLiteral(":mailto:") + address;
            else
                line = QStringLiteral("ATTENDEE;PARTSTAT=") + Status + QStringLiteral(":mailto:") + address;
        }
    }
    if (!matched) {
        // There is no break, so begin ends at the last event or to-do. Inserting at begin + 1 puts
        // the new line directly inside that component, ahead of its other properties.
        qsizetype begin = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].trimmed().compare(QLatin1String("BEGIN:VEVENT"), Qt::CaseInsensitive) == 0 ||
                lines[i].trimmed().compare(QLatin1String("BEGIN:VTODO"), Qt::CaseInsensitive) == 0)
                begin = i;
        if (begin >= 0) {
            const QString name = inviteParamText(Name);
            // The name stands in quotes, so commas, colons and semicolons in it do not end the
            // parameter; inviteParamText has already removed quotes and controls.
            const QString prefix =
                name.isEmpty() ? QStringLiteral("ATTENDEE") : QStringLiteral("ATTENDEE;CN=\"") + name + u'"';
            lines.insert(begin + 1, prefix + QStringLiteral(";PARTSTAT=") + Status +
                                        QStringLiteral(":mailto:") + address);
        }
    }
    return lines;
}

// Takes a copy of the lines, so the caller's list keeps its other attendees. Folding comes last
// because the filter needs each attendee line whole to read its address.
QStringList ReplyLinesOnly(QStringList Lines, const QString &Address)
{
    const TMailCompanionHooks &hooks = MailCompanionHooks();
    if (!hooks.FoldiCalLines)
        return {};
    const QString address = Address.trimmed().toLower();
    Lines.removeIf([&address](const QString &Line) {
        return CalendarLineIsProperty(Line, QLatin1String("ATTENDEE")) &&
               inviteAttendeeAddress(Line) != address;
    });
    hooks.FoldiCalLines(Lines);
    return Lines;
}

QStringList WriteInvitationReply(const QStringList &Lines, const QString &Status, const QString &Address,
                                 const QString &Name)
{
    const QStringList answered = AnswerInvitationLines(Lines, Status, Address, Name);
    return answered.isEmpty() ? answered : ReplyLinesOnly(answered, Address);
}

// Checks everything it needs before it creates a message, so a return of 0 leaves no half-made
// reply behind. The reply's id is used for the Message-ID before the message is stored.
qint64 StoreInvitationReply(TDB &DB, TMailAccount &Account, TMessage &Invitation, const QString &From,
                            const QStringList &Lines)
{
    const qint32 outbox = Account.GetSpecialFolders(mftOutbox);
    const QString from = From.trimmed().toLower();
    const QString to = Invitation.FromAddress().trimmed();
    if (outbox == 0 || !inviteAddressIsPlain(from) || to.isEmpty() || Lines.isEmpty())
        return 0;
    TMessageList list(&DB);
    TMessage *reply = list.AddNew();
    TIdMessage mime;
    mime.From().Address = from;
    TMailIdentityList &identities = Account.Identities();
    // The sender name comes from the identity with this address; without one the mail carries the
    // bare address.
    for (int i = 0; i < identities.Count(); ++i)
        if (identities.Get(i)->Email().trimmed().toLower() == from) {
            mime.From().Name = identities.Get(i)->UserName().trimmed();
            break;
        }
    mime.Recipients().Add()->Address = to;
    mime.Subject = QStringLiteral("Re: ") + Invitation.Subject();
    // Joins the new item's id and the domain of the sending address: item 512 gives "512@" and
    // that domain.
    mime.SetMsgId(QString::number(reply->idItem()) + u'@' + from.mid(from.lastIndexOf(u'@') + 1));
    const QString reference = Invitation.MessageID().trimmed();
    // Adds the angle brackets when the stored Message-ID lacks them.
    if (!reference.isEmpty())
        mime.References = reference.startsWith(u'<') ? reference : u'<' + reference + u'>';
    mime.SetContentType(QStringLiteral("text/calendar;method=REPLY;charset=\"utf-8\""));
    mime.CharSet = QStringLiteral("utf-8");
    // Fits the body below, which carries raw UTF-8 bytes: an "é" becomes two characters, 0xC3 and
    // 0xA9, and is to leave as those two bytes.
    mime.ContentTransferEncoding = QStringLiteral("8bit");
    // Body lines hold one character per byte.
    for (const QString &line : Lines)
        mime.Body() << QString::fromLatin1(line.toUtf8());
    reply->SetSourceText(mime.SaveToBytes());
    reply->SetCharSet(QStringLiteral("utf-8"));
    reply->SetidAccount(Account.idAccount());
    reply->SetidFolder(outbox);
    reply->SetUnread(true);
    // The calendar stays the body: it is the message, not a file beside it.
    reply->Store(false, true, false);
    return reply->idItem();
}

// The order matters: the answered lines are built first, the calendar import uses them in full,
// then the reply is trimmed and queued, and the invitation is marked last. A reply that is not
// queued therefore leaves the invitation unprocessed and its buttons in place.
qint32 AnswerInvitation(TDB &DB, TMailAccountList &Accounts, TMessage &Invitation, const TPanelState &Panel,
                        int Status)
{
    TMailAccount *own = Accounts.FindAccount(Invitation.idAccount());
    // The range check also guards the index into inviteStatuses.
    if (!own || Status < 1 || Status > 3 || Panel.Received)
        return 0;
    // The panel's address is empty when the account had no default identity as it was read, so the
    // default is asked for once more. If it is still empty, AnswerInvitationLines gives no lines
    // and nothing is sent.
    const QString address = Panel.Address.isEmpty() ? inviteDefaultAddress(*own) : Panel.Address.toLower();
    std::unique_ptr<TAttachmentList> files = LoadMessageFiles(DB, Invitation);
    TAttachment *invite = InvitationAttachment(*files, address);
    if (!invite)
        return 0;
    const QString status = QString::fromLatin1(inviteStatuses[Status - 1]);
    QStringList lines =
        AnswerInvitationLines(UnfoldCalendarLines(AttachmentData(*invite)), status, address, Panel.Name);
    if (lines.isEmpty())
        return 0;
    const TMailCompanionHooks &hooks = MailCompanionHooks();
    // A declined invitation is not imported.
    if (Status != 3 && hooks.ImportInvitation) {
        try {
            hooks.ImportInvitation(DB, lines);
        } catch (const std::exception &) {
            // The answer still goes out: the calendar can be fixed by hand, a missing reply not.
        }
    }
    // Done after the import, so that the stored meeting is built from the full attendee list while
    // the organizer receives the answering attendee alone.
    lines = ReplyLinesOnly(lines, address);
    TMailAccount *sender = inviteSendingAccount(Accounts, *own, address);
    if (StoreInvitationReply(DB, *sender, Invitation, address, lines) == 0)
        return 0;
    Invitation.SetHasProcessedInvite(true);
    Invitation.Store(false);
    // May differ from the invitation's own account; callers learn here whose Outbox holds the
    // reply.
    return sender->idAccount();
}

TReceivedResult ApplyReceivedAnswer(TDB &DB, TMailAccountList &Accounts, TMessage &Message,
                                    const TPanelState &Panel)
{
    if (!Panel.Received || Panel.Refused || Panel.idItem == 0 || Panel.State < 1 || Panel.State > 4)
        return TReceivedResult::Nothing;
    // The item is loaded anew and the sender checked again, because it may have changed or gone
    // since the panel was read.
    std::unique_ptr<TBaseTaskList> items = LoadInvitationItem(DB, Panel.idItem);
    if (!items)
        return TReceivedResult::Nothing;
    TBaseTask &item = *items->Get(0);
    const QStringList own = Accounts.GetPartEMails().split(u',', Qt::SkipEmptyParts);
    if (!InvitationAnswerAllowed(item, Panel.State, Message.FromAddress(), Panel.Address, own))
        return TReceivedResult::Nothing;
    TReceivedResult result = TReceivedResult::Recorded;
    // A cancelled item that was already marked is deleted here and not touched afterwards; any
    // other answer is applied and stored.
    if (Panel.State == 4 && item.OrganizerCancelled()) {
        items->DeleteItem(&item, true, false);
        result = TReceivedResult::Trashed;
    } else {
        ApplyInvitationAnswer(item, Panel.State, Panel.Address);
        item.Store(false);
        if (Panel.State == 4)
            result = TReceivedResult::Marked;
    }
    // Traced for a cancellation: the first click returns Marked and leaves the flag false, so the
    // panel offers the removal; the second returns Trashed and sets it. A reply returns Recorded
    // and sets it at once.
    Message.SetHasProcessedInvite(result != TReceivedResult::Marked);
    Message.Store(false);
    return result;
}

} // namespace MailInvitation
