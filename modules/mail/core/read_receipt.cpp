/*
 * Picks who answers a request for a read receipt and builds the answer as a three-part MIME
 * message. ChooseReceiptSender supplies the account and identity, and BuildReadReceipt then fills
 * the new message from that identity, the message read and a clock reading. Text taken from the
 * read message has its control characters blanked before it enters a header or a line of the
 * receipt. The readable part is made in steps: the values are collected, put into the translated
 * template and wrapped.
 */
#include "modules/mail/core/read_receipt.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "items/core/item_types.h"
#include "mail/mime/charsets.h"
#include "mail/mime/email_address.h"
#include "mail/mime/header_coder.h"
#include "mail/mime/message.h"
#include "mail/mime/message_parts.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "mail/model/message.h"

#include <QDateTime>
#include <QRegularExpression>

namespace MailReceipt {

namespace {

constexpr int rcptSubjectWord = 6659, rcptTextTemplate = 6661;

// Header text of the read message goes into our own headers and lines: a control character
// (a CR LF decoded out of an encoded word) must not start a header or a line of its own.
QString rcptOneLine(const QString &Text)
{
    // Each control character becomes one blank, so "A" CR LF "B" turns into A and B with two
    // blanks between them. Trimming comes last and also removes blanks made at either end.
    QString line = Text;
    for (QChar &c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return line.trimmed();
}

QString rcptBracketed(const QString &Id)
{
    return Id.isEmpty() ? QString() : u'<' + Id + u'>';
}

// A part whose Content-Type is written as it stands: nothing is parsed out of the value.
TIdText *rcptAddPart(TIdMessage &Msg, const QString &ContentType, const QString &Transfer,
                     const QStringList &Body)
{
    TIdText *part = Msg.MessageParts().Add<TIdText>();
    part->Headers().SetValue(QStringLiteral("Content-Type"), ContentType);
    // Charset and name start out empty for each part; a caller that wants a charset sets it on the
    // returned part.
    part->CharSet.clear();
    part->Name.clear();
    part->SetContentTransfer(Transfer);
    part->SetContentDisposition(QStringLiteral("inline"));
    part->Body() = Body;
    return part;
}

bool rcptRealAccount(const TMailAccount *Account)
{
    return Account && Account->idAccount() > AllInboxesAccountID;
}

} // namespace

TReceiptSender ChooseReceiptSender(TMailAccountList &Accounts, qint32 CurrentAccountId,
                                   const QString &ToHeader, qint32 DefaultAccountId)
{
    TReceiptSender sender;
    // Each later stage runs only while no account is set, so a current id that FindAccount does
    // not find falls through to the To header like a missing one.
    if (CurrentAccountId > AllInboxesAccountID)
        sender.Account = Accounts.FindAccount(CurrentAccountId);
    if (!sender.Account) {
        const QString to = ToHeader.toLower();
        TIdEMailAddressList parsed;
        parsed.SetEMailAddresses(to);
        // Without an address every account's empty new default identity would match.
        if (parsed.Count() > 0 && !parsed[0]->Address.isEmpty())
            for (int i = 0; i < Accounts.Count() && !sender.Account; ++i) {
                TMailAccount *account = Accounts.Get(i);
                if (!rcptRealAccount(account))
                    continue;
                // Setting the account also ends the loop through its condition, so the first
                // matching account wins.
                if (const qint32 id = account->FindIdentityID(to); id > 0) {
                    sender.Account = account;
                    sender.Identity = account->Identities().FindIdentity(id);
                }
            }
    }
    if (!sender.Account && DefaultAccountId > AllInboxesAccountID)
        sender.Account = Accounts.FindAccount(DefaultAccountId);
    for (int i = 0; i < Accounts.Count() && !sender.Account; ++i)
        if (rcptRealAccount(Accounts.Get(i)))
            sender.Account = Accounts.Get(i);
    // Only a match on the To header sets the identity above; an account found any other way gets
    // its default here.
    if (sender.Account && !sender.Identity)
        sender.Identity = sender.Account->DefIdentity();
    return sender;
}

TReceiptClock CurrentReceiptClock()
{
    // Time and zone come from one reading, so they agree even when the clock changes to or from
    // summer time.
    const QDateTime now = QDateTime::currentDateTime();
    return {qrvl::QDateTimeToDateTime(now), now.timeZoneAbbreviation()};
}

QString ReceiptDateTimeText(TDateTime Value)
{
    return FormatDateTimePicture(ProgramShortDateFormat(), Value) + u' ' +
           FormatDateTimePicture(ProgramShortTimeFormat(), Value);
}

QString WrapReceiptLines(const QString &Text, int Length)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // CR LF stands first in the pattern so that the pair counts as one break and adds no empty
    // line.
    QStringList out;
    for (QString line : Text.split(lineBreak)) {
        while (line.size() > Length) {
            // The search starts at index Length itself, because a blank there still leaves a full
            // line before it. With Length 5, "hello world" is cut at 5 into "hello" and "world",
            // and the blank is dropped.
            qsizetype cut = line.lastIndexOf(u' ', Length);
            qsizetype next = cut + 1;
            // A blank at index 0 is treated like no blank, as cutting there would put out an empty
            // line. With Length 5, "abcdefgh" becomes "abcde" and "fgh", and no character is lost.
            if (cut <= 0) {
                cut = next = Length;
                // Never between the halves of a surrogate pair.
                if (line[cut - 1].isHighSurrogate())
                    cut = next = cut - 1;
            }
            out << line.left(cut);
            line = line.mid(next);
        }
        out << line;
    }
    return out.join(QStringLiteral("\r\n"));
}

QStringList ReceiptTextValues(const QString &Subject, TDateTime Sent, const QString &FromText,
                              const TReceiptClock &Clock)
{
    // The order must follow the template's placeholders, which are filled by position. The one
    // zone text serves both the sent time and the reading time.
    return {rcptOneLine(Subject),  ReceiptDateTimeText(Sent),      Clock.Zone,
            rcptOneLine(FromText), ReceiptDateTimeText(Clock.Now), Clock.Zone};
}

QString ReceiptText(const QStringList &Values)
{
    // One pass: a value holding "%s" is not filled in again.
    const QString pattern = LangText(rcptTextTemplate);
    QString text;
    qsizetype from = 0;
    // For the pattern "%s at %s" the values "100%s" and "noon" give "100%s at noon", because the
    // search goes on in the pattern and not in the result. Values without a placeholder are
    // dropped, and placeholders without a value stay as written.
    for (const QString &value : Values) {
        const qsizetype at = pattern.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        text += pattern.mid(from, at - from) + value;
        from = at + 2;
    }
    text += pattern.mid(from);
    return WrapReceiptLines(text);
}

QString ReceiptRecipients(TMessage &Read)
{
    TIdEMailAddressList list;
    // Decoding comes before the control characters are blanked, since an encoded word can hide
    // them until then.
    list.SetEMailAddresses(
        rcptOneLine(DecodeEncodedWords(Read.HeaderValue(QStringLiteral("Disposition-Notification-To")))));
    // Runs backwards so that a deletion does not shift the entries still to be checked.
    for (qsizetype i = list.Count() - 1; i >= 0; --i)
        if (list[i]->Address.isEmpty())
            list.Delete(i);
    return list.EMailAddresses();
}

void BuildReadReceipt(TMessage &Receipt, TMessage &Read, const TMailIdentity &Identity,
                      const TReceiptClock &Clock)
{
    const QString fromText = Identity.FromText();
    const QString subject = rcptOneLine(Read.Subject());
    const QString readId = rcptBracketed(rcptOneLine(Read.MessageID()));

    TIdMessage &msg = Receipt.Msg();
    // The parts below are added to the message, so it is emptied first.
    msg.Clear();
    msg.FromList().SetEMailAddresses(fromText);
    msg.Recipients().SetEMailAddresses(ReceiptRecipients(Read));
    msg.Date = Clock.Now;
    msg.Subject = LangText(rcptSubjectWord) + QStringLiteral(" - ") + subject;
    QString domain = TIdEMailAddressItem(Identity.Email()).Domain();
    if (domain.isEmpty())
        domain = QStringLiteral("localhost");
    msg.SetMsgId(QString::number(Receipt.idItem()) + u'@' + domain);
    msg.References = readId;
    msg.SetEncoding(meMIME);
    msg.SetContentType(QStringLiteral("multipart/report; report-type=disposition-notification;"));
    msg.CharSet = QStringLiteral("UTF-8");

    // The sender text and Clock.Now are the same values the From and Date headers got, so the
    // readable part agrees with them.
    const QString text = ReceiptText(ReceiptTextValues(subject, Read.Sent(), fromText, Clock));
    // The body takes the text as UTF-8 bytes widened to characters. ReceiptText ends its lines
    // with CR LF, which is why the split uses exactly that.
    TIdText *human = rcptAddPart(msg, QStringLiteral("text/plain"), QStringLiteral("8bit"),
                                 WidenRawBytes(text.toUtf8()).split(QStringLiteral("\r\n")));
    // Must follow rcptAddPart, which clears the charset.
    human->CharSet = QStringLiteral("UTF-8");

    // The part programs read: who displayed the message, which message it was, and that the
    // receipt was sent by a user's action.
    rcptAddPart(msg, QStringLiteral("message/disposition-notification;name=\"MDNPart2.txt\""),
                QStringLiteral("7bit"),
                {QStringLiteral("Final-Recipient: rfc822;") + rcptOneLine(Identity.Email()),
                 QStringLiteral("Original-Message-ID: ") + readId,
                 QStringLiteral("Disposition: manual-action/MDN-sent-manually; displayed")});

    QStringList headers;
    const QList<QByteArray> &lines = Read.Headers().Items();
    // Empty lines are left out because a blank line would end a header block.
    for (const QByteArray &line : lines)
        if (!line.isEmpty())
            headers << WidenRawBytes(line);
    rcptAddPart(msg, QStringLiteral("text/rfc822-headers;name=\"MDNPart3.txt\""), QStringLiteral("7bit"),
                headers);
    Receipt.SetCharSet(QStringLiteral("UTF-8"));
    Receipt.SetModified(true);
}

} // namespace MailReceipt
